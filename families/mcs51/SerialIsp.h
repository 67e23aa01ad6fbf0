#pragma once
// The bit-banged serial programming windows of the SM59R16A2 (key
// "SM59ISP") and the LS2051/LS4051 (key "LS2051"): one engine over the
// lines of the row's FPGA image, two protocols.
//
// SM59R16A2: the chip powered with line 3 (reset) high, line 3 released,
// then six entry bytes; command bytes are clocked in on lines 1 (data) and
// 2 (clock) most significant bit first, each with a ninth clock with the
// data line high; data bytes go out through the image's shifter
// (SerShiftOut) and a ninth clock of their own. 60h addrH addrL starts a
// byte program stream, 61h addrH addrL with line 4 set a read stream
// (SerShiftOut FFh, OpSample1, a ninth clock per byte); the erase and the
// two information block commands end with 94h or 92h, line 4 set and FFh.
//
// LS2051/LS4051: the chip powered with line 3 high; bytes clocked in on
// lines 1 and 2 (eight clocks, most significant bit first): AAh 8Ah erases
// the chip, AAh 50h addrH addrL data programs one byte; with line 4 set
// each FFh clocked in puts the next byte from address 0 on the chip's port
// for OpSample1.
//
// Rows hold their image name. Plain C++.
#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "families/common/Engine.h"
#include "families/common/Profile.h"

namespace mcs51 {

enum class SerIspProtocol : uint8_t { Sm59, Ls2051 };

struct SerIspRow {
  const char* name = "";
  SerIspProtocol protocol = SerIspProtocol::Sm59;
  int vccPin = 0, gndPin = 0;
  int32_t lastAddress = -1;  // -1: from the device list ("len=" - 1)
  uint32_t maskLow = 0, maskHigh = 0;  // contact mask of socket pins 1..32 / 33..48
  int vppMv = 0;                       // Vpp level at set-up (no Vpp pin is used)
  const char* image = "";              // empty: a placeholder row
  // The chip's data output (socket pin; 0: none): the programmer's driver
  // lets go of it before Vcc rises and never takes it while the chip is on.
  int sdoPin = 0;
};
inline constexpr int kSm59IspRowCount = 2;
inline constexpr int kLs2051RowCount = 3;
const std::array<SerIspRow, kSm59IspRowCount>& Sm59IspRows();
const std::array<SerIspRow, kLs2051RowCount>& Ls2051Rows();

inline constexpr std::array<uint8_t, 6> kSm59EntryBytes = {0x55, 0xAA, 0x66, 0x99, 0x5A, 0xA5};
inline constexpr uint8_t kSm59Program = 0x60, kSm59Read = 0x61;
inline constexpr uint8_t kSm59InfoRead = 0x94, kSm59InfoWrite = 0x92;
inline constexpr uint8_t kLsPrefix = 0xAA, kLsErase = 0x8A, kLsProgram = 0x50;
// The SM59R16A2's flash: "len=" up to 64 KB.
inline constexpr int kSm59MaxBytes = 0x10000;

// The SM59R16A2 window's information block buttons.
inline constexpr family::OpId kOpReadInfo = family::op::kFamilyOps + 40;   // Button2 "Read inf"
inline constexpr family::OpId kOpWriteInfo = family::op::kFamilyOps + 41;  // Button3 "Wr inf"

// What a set-up captures: the row, its last address, or why it is refused.
struct SerIspTarget {
  SerIspRow row;
  int32_t lastAddress = -1;
  int delay = 0;        // "dly=": read, used by no operation
  std::string refusal;  // not empty: the set-up and every operation refuse with it
};
// std::out_of_range for a variant outside the table.
SerIspTarget CaptureSerIsp(const family::Selection& selection, SerIspProtocol protocol);

class SerIspEngine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;
};

const family::WindowProfile& Sm58isp1Profile();
const family::WindowProfile& Ls2051xProfile();

}  // namespace mcs51
