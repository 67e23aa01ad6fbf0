#pragma once
// The STC12C5xxx programming engine: the chip in its 20-, 28- or 32-pin
// package on an FPGA image of its own ("pkg=" of the device list), entered
// by eight bytes after power-up, then addressed, commanded and fed byte by
// byte through port 1 of the image with a strobe on line 7; reads sample
// the chip's byte (OpSample2) and step its address with line 7. Four option
// bytes at F000h..F003h. Plain C++, no Qt.
#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "families/common/Engine.h"
#include "families/mcs51/Codecs.h"

namespace mcs51 {

struct Stc12Package {
  int pins = 0;               // "pkg="
  const char* image = "";
  int gndPin = 20;
  int vccPin = 0;
  uint32_t maskLow = 0, maskHigh = 0;  // contact mask of socket pins 1..32 / 33..48
};
inline constexpr std::array<Stc12Package, 3> kStc12Packages = {{
    {20, "stc12c5xdip20.bit", 20, 30, 0x3FFFFC00u, 0x00u},
    {28, "stc12c5xdip28.bit", 20, 34, 0xFFFFFFC0u, 0x03u},
    {32, "stc12c5xPlcc32.bit", 20, 36, 0xFFFFFFF0u, 0x0Fu},
}};

struct Stc12Row {
  const char* name = "";
  int32_t lastAddress = 0;
};
inline constexpr int kStc12RowCount = 6;
const std::array<Stc12Row, kStc12RowCount>& Stc12Rows();

// The option bytes' place and the image's lines (FpgaLines 0..10).
inline constexpr int kStc12OptionAddress = 0xF000;
inline constexpr std::array<uint8_t, 8> kStc12EntryBytes = {0x5A, 0xBD, 0xE7, 0x67, 0x5B, 0xA5, 0x3F, 0x98};
inline constexpr std::array<uint8_t, 6> kStc12ProgramCommand = {0x88, 0x89, 0xC9, 0x89, 0x81, 0x00};

// Option names of the window's controls.
inline constexpr const char* kStc12Or0Option = "or0";      // GroupBox3 OR0 (bit i: box i ticked)
inline constexpr const char* kStc12Or1Option = "or1";      // Edit1, the whole byte in hexadecimal
inline constexpr const char* kStc12Or2Option = "or2";      // GroupBox4 OR2
inline constexpr const char* kStc12Or3Option = "or3";      // GroupBox5 OR3
inline constexpr const char* kStc12ReadyOption = "stc12Ready";  // 1 after a set-up with a valid package

// A ticked box writes its bit as 0.
inline constexpr BoxCodec kStc12BoxCodec{.boxes = 8, .tickedIsZero = true};

// What a set-up captures: the row (its last address from "len=" where the
// line gives one), the table's last address (the buffer window's), the
// package, or why the line is refused.
struct Stc12Target {
  Stc12Row row;
  int32_t tableLast = 0;
  const Stc12Package* package = nullptr;
  std::string refusal;  // not empty: the set-up and every operation refuse with it
};
// std::out_of_range for a variant outside the table.
// The keys the window reads, as its profile declares them: a package with
// its image, a size below the option bytes.
family::KeySchema Stc12Keys();
Stc12Target CaptureStc12(const family::Selection& selection, size_t bufferBytes);

class Stc12Engine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  // An OR1 that is not hexadecimal, before Auto's first step as before the
  // configuration button's.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
};

}  // namespace mcs51
