#pragma once
// Low-voltage serial (SPI) programming of the small AVR parts on the SPI
// images: every operation one or more 4-byte instructions, the bytes
// shifted out whole (SerShiftOut) and the byte positions whose answer is
// wanted clocked in (SerShiftIn, one reply byte each); the programming-
// enable handshake (53h echoed in the third byte, up to 32 attempts, the
// reset pulse once or before each attempt), and the instruction encodings
// of each part as data (word or page flash writes, the fuse bytes, where
// the lock bits go, the calibration bytes). The block loops are the AVR
// family's (AvrBlocks) over this engine's chip access.
//
// Every operation follows the family skeleton: the entry (contact check
// where the window has one, Vcc, the handshake) as the check, the
// over-current check where the window's operation has one, the work, and
// the supplies off at every end. No wait is shorter than the part's write
// time; "慢速写" doubles it. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "families/avr/AvrRows.h"
#include "families/common/Engine.h"

namespace avr {

// The handshake's reset pulse.
enum class SpiReset : uint8_t {
  Once,         // after Vcc, then the attempts back to back
  EachAttempt,  // before each attempt, with 20 ms
};
// How flash is written.
enum class SpiFlash : uint8_t {
  Words,  // 40h/48h with the word address, a write wait after each byte
  Pages,  // 40h/48h 00 j into the page buffer, 4Ch writes the page
};
// The fuse bytes.
enum class SpiFuses : uint8_t {
  OneBit,   // AC BE|F: the FSTRT/RCEN bit in byte 2; 58h reads it with SPIEN, LB1, LB2
  LowHigh,  // AC A0/A8 00 byte; 50h and 58 08 read them
};
// Where the write-lock instruction carries LB1 and LB2.
enum class SpiLock : uint8_t {
  Byte2,  // AC 1111 1 LB2 LB1 1 00 00 (F9h..FFh)
  Byte4,  // AC E0 00 1111 11 LB2 LB1
};

struct SpiRow {
  const char* name = "";
  int vccPin = 0, gndPin = 0;
  int flashLast = 0, eepromLast = 0;
  int pageBytes = 0;         // SpiFlash::Pages
  int writeWaitMs = 0;       // the window's write wait ("快速写")
  uint64_t contactMask = 0;
  const char* fuseCaption = "";  // CheckBox2 (SpiFuses::OneBit)
  // The part's write times (datasheet, avrdude.conf): no wait is shorter.
  int flashMs = 0, eepromMs = 0, fuseMs = 0, lockMs = 0;
  SpiFlash flash = SpiFlash::Words;
  SpiFuses fuses = SpiFuses::OneBit;
  SpiLock lock = SpiLock::Byte2;
  int calibrationBytes = 0;
  const char* image = nullptr;  // nullptr: by package
  // AVCC and its ground (AvrRow's rule: up with Vcc through
  // family::RaiseVccWith, let go before the power-down); 0: none, or the
  // seat ties them to VCC and GND.
  int avccPin = 0, agndPin = 0;
  // The socket pin of the chip's MISO on the row's image: the chip drives
  // it from the moment Vcc is on with RESET low, so no driver may hold it.
  int misoPin = 0;
  AvrMemoryLayout layout() const { return {flashLast, eepromLast}; }
};

inline constexpr int kAt90s2323RowCount = 3;
inline constexpr int kAtiny2xRowCount = 2;
const std::array<SpiRow, kAt90s2323RowCount>& At90s2323Rows();
const std::array<SpiRow, kAtiny2xRowCount>& Atiny2xRows();

// A row with its seat: the image, the supply pins and the socket drawing.
struct SpiSetup {
  SpiRow row;
  SocketDrawing drawing{};
};
// The ATtiny26 by "pkg=": 40 "ATmeg161spi.bit" (Vcc 40, GND 20, the
// adapter ties AVCC and AGND to them), 20 "ATdip20spi.bit" (Vcc 13, GND 14,
// AVCC 27, AGND 28, the chip drawn from socket row 9), any other value no
// image and the row as it is.
SpiSetup Atiny2xSeat(const SpiRow& row, int pkg);
// The packages the ATtiny26 SPI window has images for (pkg=40, pkg=20).
inline constexpr int kAtiny2xPackages[] = {40, 20};

// What the windows differ in besides their rows.
struct SpiStyle {
  SpiReset reset = SpiReset::Once;
  bool contactCheck = false;
  bool setupTellsLink = false;   // "OK " / "通讯失败!" at set-up
  bool eepromDoubleWait = false; // two write waits after each EEPROM byte
  bool fuseResetGuard = false;   // RSTDIS ticked with ProRst: refused
  bool labelEeprom = false;      // the buffer label "EEPROM地址：%04x"
};

// The family's extras of these windows.
inline constexpr family::OpId kResetTest = family::op::kFamilyOps + 1;  // "Rst"
// Options these windows read and show besides the AVR ones.
inline constexpr const char* kResetGuard = "ProRst";  // "保护复位脚" ticked

class AvrSpiEngine : public family::Engine {
 public:
  explicit AvrSpiEngine(const SpiStyle& style) : style_(style) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  // The fuse write's refusal (the reset pin the serial mode needs).
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  const SpiStyle& style_;
};

}  // namespace avr
