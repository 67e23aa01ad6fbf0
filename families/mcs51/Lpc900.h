#pragma once
// LPC900 in-circuit programming: one engine for the three LPC900 windows.
//
// The chip is programmed through its flash controller's four registers
// (FMCON command/status, FMADRL, FMADRH, FMDATA), as the P89LPC932A1 user
// manual (UM10109) lays them out: FMCON commands 00h load the page
// register, 48h program the page, 72h global erase, 6Ch configuration
// access, 1Ah CRC; 80h reads code bytes (this programmer's image); a
// 64-byte page; the erased state 00h; the FMCON status bits BUSY (7), HVA
// (3), HVE (2), SV (1), OI (0); the configuration block UCFG1 00h, UCFG2
// 01h (reserved), boot vector 02h, status byte 03h, SEC0..SEC7 08h..0Fh,
// the identification bytes 10h..12h.
// Security: the SEC bytes are read before the chip is read, checked or
// written, and a secured part is refused (family::kChipProtectedText):
// MOVCDIS leaves no valid read of its sector, SPEDIS and EDIS abort a
// program command with SV; the global erase clears them with the code.
//
// Three transports carry the register frames:
// - "p89lpc932.bit" (TP89lpc932): port 0 selects the register (the mode:
//   3 FMCON, 0 FMADRL, 1 FMADRH, 2 FMDATA), port 1 holds the byte, a pulse
//   on line 3 sends it, line 1 set turns line-3 pulses into reads; entry by
//   five pulses on line 2.
// - "rs232phi92x.bit" (TP89lpc9xxSPI): the same frames, entry by three
//   pulses on line 4.
// - "lpc901.bit" / "lpc910.bit" (TLpc90x): every frame byte shifted out
//   whole (SerShiftOut), replies shifted in (SerShiftIn), the bits of both
//   reversed through the link's table lnk::kBitReverse; entry by seven
//   pulses on line 3.
// Plain C++.
#include <any>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "families/common/Engine.h"
#include "families/common/Profile.h"

namespace lnk {
class Link;
}

namespace mcs51 {

// ---- The register frames of "p89lpc932.bit" and "rs232phi92x.bit" --------
// The register a byte goes to (port 0).
enum LpcMode : uint8_t { kLpcModeAddressLow = 0, kLpcModeAddressHigh = 1, kLpcModeData = 2, kLpcModeCommand = 3 };
inline constexpr uint8_t kLpcLoad = 0x00, kLpcProgram = 0x48, kLpcGlobalErase = 0x72, kLpcConfig = 0x6C,
                         kLpcCrc = 0x1A, kLpcRead = 0x80, kLpc901Crc = 0x19;
// The security bits of each sector's SEC byte (UM10109, "Security bits").
inline constexpr uint8_t kLpcMovcdis = 0x01, kLpcSpedis = 0x02, kLpcEdis = 0x04;
// FMCON status bits.
inline constexpr uint8_t kLpcBusy = 0x80, kLpcErrorFlags = 0x0F;  // HVA, HVE, SV, OI

void LpcIcpSetMode(lnk::Link& link, uint8_t mode);
// The byte onto port 1, then one pulse on line 3.
void LpcIcpSendByte(lnk::Link& link, uint8_t byte);
// Two pulses on line 3 and a sample: one reply byte.
void LpcIcpClockIn(lnk::Link& link);
// Polls the register in hand (FMCON) up to `rounds` times (at most 64),
// `waitOp` before each, in one transfer: the first reply without the busy
// bit, or nothing when every one was busy.
std::optional<uint8_t> LpcIcpWaitReady(lnk::Link& link, int rounds, uint8_t waitOp);

// ---- Rows -----------------------------------------------------------------
struct LpcRow {
  const char* name = "";
  int vccPin = 0, gndPin = 0;
  uint32_t maskLow = 0, maskHigh = 0;  // contact mask of socket pins 1..32 / 33..48
  // The socket drawing the set-up shows: the package's pin count with pin
  // 1 in socket row `drawRow` (0 pins: none).
  int drawRow = 0, drawPins = 0;
};
inline constexpr int kLpcRowCount = 4;  // the P89LPC93x and serial-image windows
const std::array<LpcRow, kLpcRowCount>& LpcRows();

// The LPC901 window's packages ("pkg=").
struct Lpc901Package {
  int pkg = 0;
  const char* image = "";
  LpcRow row;
};
const std::array<Lpc901Package, 3>& Lpc901Packages();
inline constexpr int kLpc901RowCount = 2;

enum class LpcWindow { P932, SerialImage, Lpc901 };

// What a set-up captures, or why the device-list line is refused.
struct LpcTarget {
  LpcWindow window = LpcWindow::P932;
  int variant = 0;
  LpcRow row;
  const char* image = "";
  int chipBytes = 0;     // "len="
  int32_t jobEnd = -1;   // the buffer's last address for the window
  int pageSize = 64;     // "sec=" (the LPC901: 16)
  int vccMv = 3300;
  std::string refusal;   // not empty: the set-up and every operation refuse with it
};
// std::out_of_range for a variant outside the window's table.
// The keys a window reads, as its profile declares them.
family::KeySchema LpcKeys(LpcWindow window);
LpcTarget CaptureLpc(LpcWindow window, const family::Selection& selection);

// Where the chip of a captured target goes into the socket, as its set-up
// shows it: the drawn socket (first row and pin count; 0 pins: none) or,
// in the serial-image window, a placement picture by name ("": none).
struct LpcPlacement {
  int firstRow = 0, pins = 0;
  const char* picture = "";
};
LpcPlacement PlacementOf(const LpcTarget& target);

// Option names of the windows' controls.
inline constexpr const char* kLpcUcfg1Option = "ucfg1";  // CheckBox1..CheckBox8, ticked = 1 bit
// The grid's value cells: "Vector", "Status", "SEC0".."SEC7" (the LPC901: "SEC3" the last).
inline constexpr std::array<const char*, 10> kLpcGridNames = {"Vector", "Status", "SEC0", "SEC1", "SEC2",
                                                               "SEC3", "SEC4", "SEC5", "SEC6", "SEC7"};
// The configuration address of grid row i: boot vector 02h, status 03h, SECn 08h + n.
inline constexpr uint8_t LpcGridAddress(size_t i) { return i == 0 ? 0x02 : i == 1 ? 0x03 : uint8_t(0x08 + i - 2); }
// The configuration byte at `address` by the name the configuration table
// gives it ("UCFG1", "BOOTVEC", "BOOTSTAT", "SEC0".."SEC7"; "" for none).
inline constexpr const char* LpcConfigName(uint8_t address) {
  constexpr const char* kSec[8] = {"SEC0", "SEC1", "SEC2", "SEC3", "SEC4", "SEC5", "SEC6", "SEC7"};
  if (address == 0x00) return "UCFG1";
  if (address == 0x01) return "UCFG2";
  if (address == 0x02) return "BOOTVEC";
  if (address == 0x03) return "BOOTSTAT";
  if (address >= 0x08 && address < 0x10) return kSec[address - 0x08];
  return "";
}
// The bits of configuration byte `address` every LPC9xx user manual gives
// (UCFG1 but bit 3, the boot vector's bits 4-0, the status byte's 7-5 and
// 0, each SEC byte's 2-0): what the read-back compares for a part the
// configuration table does not know.
inline constexpr uint8_t LpcFamilyBits(uint8_t address) {
  if (address == 0x00) return 0xF7;
  if (address == 0x02) return 0x1F;
  if (address == 0x03) return 0xE1;
  if (address >= 0x08 && address < 0x10) return 0x07;
  return 0xFF;
}

// The family operations beyond the standard ones.
namespace lpcop {
inline constexpr family::OpId Crc = family::op::kFamilyOps + 40;      // "读CRC" (hidden)
inline constexpr family::OpId Put232 = family::op::kFamilyOps + 41;   // the serial window's "Put232"
inline constexpr family::OpId RunCode = family::op::kFamilyOps + 42;  // the LPC901 window's "Run code"
}  // namespace lpcop

class LpcEngine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  // A grid cell that is not hexadecimal, before Auto's first step as before
  // the configuration button's.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
};

const family::WindowProfile& P89lpc932Profile();
const family::WindowProfile& P89lpc9xxSpiProfile();
const family::WindowProfile& Lpc90xProfile();

}  // namespace mcs51
