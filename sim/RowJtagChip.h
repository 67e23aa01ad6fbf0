#pragma once
// Two in-system devices behind a TAP for the Lattice and Altera JTAG
// windows. The windows leave the device family open, so both are
// spec-derived: their instructions and registers are the ones the windows
// use, their rules the ones the windows' sequences keep.
//
// RowJtagChip, a Lattice-like CPLD of 80 rows of 378 fuses (erased state 1):
//   01h  IDCODE (32 bits, settable)          10h  user code (32 bits, settable)
//   02h  preload (98 bits)                   0Fh  mode register (5 bits):
//        08h enters programming mode, 09h selects the configuration row
//   03h  row address (80 bits: row i is bit 79 - i; several rows at once)
//   04h  row data (378 bits)
//   05h  erase the addressed rows (100 ms); clears the security
//   06h  program the row data into the addressed rows, or into the
//        configuration row after 09h (a pulse of 50 ms); programming only
//        clears fuses
//   07h  read: the capture is the addressed row, fuse 373 - c in captured
//        bit c (c < 374), fuse c in bits 374-377; a secured chip reads 0
//   08h  secure (50 ms)                      3Fh  BYPASS
//   (memories(): "fuses", the 80 rows; "security", 1 when secured)
// 05h/06h/07h/08h before the programming-mode entry (0Fh with 08h since the
// last Test-Logic-Reset) are violations; so is a scan that starts before an
// erase or a pulse has run its time, or one whose length is not its
// register's. Instructions take effect at Update-IR.
//
// AlteraJtagChip, an Altera-like TAP: 10-bit instruction register, IDCODE
// (006h) and a data register (005h, 416 bits) that captures what it was
// last given and keeps every value it was given.
// Plain C++, no Qt.
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/JtagChip.h"

namespace sim {

namespace rowjtag {
inline constexpr int kRows = 80;
inline constexpr int kRowBits = 378;
inline constexpr int kReadOrderBits = 374;  // fuses the read capture carries in reverse order
inline constexpr uint32_t kIdcode = 0x01;
inline constexpr uint32_t kPreload = 0x02;
inline constexpr uint32_t kAddress = 0x03;
inline constexpr uint32_t kData = 0x04;
inline constexpr uint32_t kErase = 0x05;
inline constexpr uint32_t kProgram = 0x06;
inline constexpr uint32_t kRead = 0x07;
inline constexpr uint32_t kSecure = 0x08;
inline constexpr uint32_t kMode = 0x0F;
inline constexpr uint32_t kUserCode = 0x10;
inline constexpr uint8_t kEnterProgramming = 0x08;
inline constexpr uint8_t kConfigurationRow = 0x09;
inline constexpr uint64_t kEraseNs = 100'000'000;
inline constexpr uint64_t kPulseNs = 50'000'000;
}  // namespace rowjtag

class RowJtagChip : public JtagChip {
 public:
  explicit RowJtagChip(uint32_t idcode = 0x01A10043u, uint32_t userCode = 0xFFFFFFFFu);

  void setIdcode(uint32_t id) { idcode_ = id; }
  void setUserCode(uint32_t code) { userCode_ = code; }
  uint32_t idcode() const { return idcode_; }

  // Fuse j of row i (0/1).
  int fuse(int row, int j) const { return rows_.at(size_t(row) * rowjtag::kRowBits + size_t(j)); }
  void setFuse(int row, int j, int v) { rows_.at(size_t(row) * rowjtag::kRowBits + size_t(j)) = uint8_t(v != 0); }
  const std::vector<uint8_t>& configurationRow() const { return configuration_; }
  bool secured() const { return secured_; }
  bool programming() const { return programming_; }

  std::vector<Memory> memories() override;

 protected:
  std::optional<TapRegister> registerFor(uint32_t instruction) override;
  void tapCaptured(bool ir) override;
  void tapInstruction(uint32_t instruction) override;
  void tapReset() override;

 private:
  struct Pending {
    const char* what = nullptr;  // nullptr: none
    uint64_t start = 0, needs = 0;
    std::vector<uint8_t> rows, configuration;
    bool secured = false;
  };
  std::vector<int> addressedRows() const;
  void endPending(const char* by);
  void begin(const char* what, uint64_t needs);

  uint32_t idcode_, userCode_;
  std::vector<uint8_t> rows_;           // 80 x 378 fuses
  std::vector<uint8_t> configuration_;  // 378 fuses
  TapBits address_ = TapBits(rowjtag::kRows, 0);
  TapBits data_ = TapBits(rowjtag::kRowBits, 0);
  TapBits preload_ = TapBits(98, 0);
  bool programming_ = false;
  bool configurationRowSelected_ = false;
  bool secured_ = false;
  Pending pending_;
};

class AlteraJtagChip : public JtagChip {
 public:
  static constexpr uint32_t kIdcodeInstruction = 0x006;
  static constexpr uint32_t kDataInstruction = 0x005;
  static constexpr int kDataBits = 416;

  explicit AlteraJtagChip(uint32_t idcode = 0x170640DDu);
  // Every value the data register was given, as scan bytes.
  const std::vector<std::vector<uint8_t>>& given() const { return given_; }

 protected:
  std::optional<TapRegister> registerFor(uint32_t instruction) override;

 private:
  TapBits data_ = TapBits(kDataBits, 0);
  std::vector<std::vector<uint8_t>> given_;
};

}  // namespace sim
