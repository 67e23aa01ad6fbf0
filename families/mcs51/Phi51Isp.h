#pragma once
// The P89C51RX2 boot-loader engine and window profile: the chip in the
// 40-pin socket, reset into its serial boot loader (PSEN low and EA high at
// the fall of RST) on "rs232phi51.bit", the loader's autobaud served with
// 'U', and every operation through the loader's records as the
// P89C51RB2/RC2/RD2 datasheet gives them: 00 data, 03 miscellaneous write
// (07 full chip erase, 05 security bits, 04 erase and 06 program of the
// status byte and boot vector), 04 display and blank check, 05
// miscellaneous read (IDs, security bits, status byte, boot vector). Every
// record comes back character by character and then gets its reply: '.'
// good, anything else a failure. Plain C++, no Qt.
#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "families/common/Engine.h"
#include "families/common/Profile.h"

namespace mcs51 {

struct Phi51IspRow {
  const char* name = "";
  int xtal1Pin = 19;  // driven: the image's clock
  int xtal2Pin = 18;  // released
  int32_t tableLength = 8191;
};
inline constexpr int kPhi51IspRowCount = 2;
const std::array<Phi51IspRow, kPhi51IspRowCount>& Phi51IspRows();

// The socket as the set-up takes it: ground 20, Vcc 40, EA 31; pins 1-40
// in the contact check.
inline constexpr int kPhi51GndPin = 20, kPhi51VccPin = 40, kPhi51EaPin = 31;
// The chip's TXD, the loader's replies: never driven by the programmer.
inline constexpr int kPhi51TxdPin = 11;
inline constexpr uint64_t kPhi51ContactMask = 0xFFFFFFFFFFull;
inline constexpr const char* kPhi51Image = "rs232phi51.bit";
// Image lines: 3 resets the UART, 4 drives RST, 5 drives PSEN.
inline constexpr int kPhi51UartLine = 3, kPhi51ResetLine = 4, kPhi51PsenLine = 5;
// Data bytes a data record carries; bytes a display line shows.
inline constexpr int kPhi51RecordBytes = 16;
inline constexpr int kPhi51LineBytes = 16;

// Option names of the window's controls.
inline constexpr const char* kPhi51StatusOption = "ispStatus";      // Edit1: the status byte, hexadecimal
inline constexpr const char* kPhi51VectorOption = "ispVector";      // Edit2: the boot vector, hexadecimal
inline constexpr const char* kPhi51ClockOption = "ispClock6";        // CheckBox4 "12/6 Clk"
inline constexpr const char* kPhi51SecurityOption = "ispSecurity";  // CheckBox1..3: bit i = security bit i+1

// The test buttons' operations.
namespace phi51op {
inline constexpr family::OpId PutUart = family::op::kFamilyOps + 1;  // "put232"
inline constexpr family::OpId Nothing = family::op::kFamilyOps + 2;  // "ready", "TXD"
inline constexpr family::OpId InitSer = family::op::kFamilyOps + 3;  // "init51ser"
inline constexpr family::OpId Sgets = family::op::kFamilyOps + 4;    // "sgets"
inline constexpr family::OpId TestErase = family::op::kFamilyOps + 5;  // "Erase"
}  // namespace phi51op

// What a set-up captures: the row, the byte count of "len=", Vcc, or why
// the line is refused.
struct Phi51IspTarget {
  Phi51IspRow row;
  int32_t length = 0;
  int vccMv = 5000;
  std::string refusal;  // not empty: the set-up and every operation refuse with it
};
// std::out_of_range for a variant outside the table.
Phi51IspTarget CapturePhi51Isp(const family::Selection& selection);

class Phi51IspEngine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  // The configuration step's refusals (the clock bit the loader cannot
  // write, a status or vector that is not hexadecimal), before Auto's first
  // step as before the button's.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
};

const family::WindowProfile& Spi51PhiProfile();

}  // namespace mcs51
