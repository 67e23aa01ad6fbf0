#pragma once
// XC9500XL and XC9500 (5 V) CPLDs in system behind their TAP, from the
// public IEEE 1149.1 data of the parts (8-bit instruction register, IDCODE,
// the ISP instructions and registers), their public bitstream layout and
// the programming times Xilinx publishes for the families. Where the public
// data stops (the meaning of the two status bits, when a status shows)
// the model follows the programming windows' description; the tests that
// rest on that say "spec-derived".
//
// Instructions: E8h ISPEN (6-bit enable register: ISP mode on), F0h ISPEX
// (ISP mode off), EAh FPGM and EEh FVFY (the configuration register),
// ECh FERASE and EDh FBULK (the address register on the XL, the
// configuration register on the 5 V part), E5h FBLANK (XL), FEh IDCODE,
// FFh BYPASS, 00h-02h the boundary register.
//
// The array: per function block (FB) rows of 15 columns, columns 0-8 of 8
// bits and 9-14 of 6. XL: 108 rows, erased state 0, programming sets bits.
// 5 V: 72 rows plus the UIM wire-AND area (per FB one subarea for each FB,
// 18 rows of 5 columns of 8, 7, 7, 7, 7 bits), erased state 1, programming
// clears bits.
//
// Addresses: XL 16 bits (12-15 FB, used by FERASE only; 5-11 row; 3-4
// column / 5; 0-2 column % 5). 5 V 17 bits (13-16 FB; 12 area: 0 main,
// 1 UIM; main: 5-11 row, 3-4 column / 5, 0-2 column % 5; UIM: 8-11
// subarea, 3-7 row, 0-2 column).
//
// The configuration register: bit 0 "valid", bit 1 "strobe", then the data
// (XL: 8 bits for each FB, FB 0 first; 5 V: one byte of the addressed FB),
// then the address. XL: 18 + 8 x FBs bits; 5 V: 27 bits.
// - FPGM: "valid" loads the data into the column of a page buffer;
//   "strobe" programs the page into the addressed row and starts the
//   program pulse (XL 20 ms, XC9536 640 us, other 5 V parts 160 us). A scan
//   before the pulse has run cuts it short: a violation.
// - FVFY: "strobe" reads the addressed word; the next scan captures it
//   (pipelined). A read-protected part reads zeros.
// - FERASE / FBULK: "strobe" starts the erase of the addressed FB (FERASE)
//   or of the whole array (FBULK; on the 5 V part the area bit chooses the
//   main areas or the UIM areas), which runs for the erase time (XL 200 ms,
//   5 V 1.3 s). Further scans of the same instruction and address are
//   status polls; another instruction before the end cuts the erase short:
//   a violation. An FB the part does not have is nothing to erase.
// - Captured: bits 0-1 the status (XL: 01 done, 00 busy, 10 refused; 5 V:
//   11 done, 00 busy, 01 refused), then the word last read, then the
//   address last given.
// - Capture-IR: "01" and above it write protect (bit 2), read protect
//   (bit 3) and, on the XL, ISP mode (bit 4). The parts latch their
//   protection at a reset (Test-Logic-Reset) and at ISPEX: the status bits
//   and the protection of reads and programs follow that latch, so a
//   protect programmed in ISP mode shows (and takes effect) only once the
//   part has left it (the family's public JTAG description says so).
// - Protection. XL (the public XC9500XL bitstream notes): in every FB,
//   bit 6 of row 11, column 0 (WRITE_PROT) and column 3 (READ_PROT),
//   programmed (1). 5 V (the
//   public XC9500 bitstream notes): in every FB, bit 6 of row 11 column 3
//   (READ_PROT_A), of row 68 column 3 (READ_PROT_B) and of row 68 column 0
//   (WRITE_PROT); the part is read protected while any read-protect fuse
//   is programmed (0), write protected while any write-protect fuse is.
//   protection() shows the protect fuses, one cell each (the fuse bit as
//   it stands), for the tests that hold them.
// - Write protect (latched): FPGM, FERASE and FBULK are refused (status
//   "refused", nothing changes) until the ISP session has given the
//   override, an FERASE strobe with the address AA55h (in its low 16 bits;
//   the first step of both windows' erase); the override lasts until the
//   part leaves ISP mode or is reset.
// - A scan whose length is not the register's, or an ISP instruction
//   outside ISP mode, is a violation.
// Plain C++, no Qt.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "sim/JtagChip.h"

namespace sim {

struct Xc9500Part {
  const char* name;
  bool xl;              // XC9500XL (word per address) or XC9500 (byte per address)
  int fbs;              // function blocks
  uint32_t idcode;
  uint64_t eraseNs;
  uint64_t programNs;
};

extern const Xc9500Part kXc9536XlPart;
extern const Xc9500Part kXc9572XlPart;
extern const Xc9500Part kXc9536Part;

namespace xc9500 {
inline constexpr uint32_t kIspen = 0xE8;
inline constexpr uint32_t kFpgm = 0xEA;
inline constexpr uint32_t kFerase = 0xEC;
inline constexpr uint32_t kFbulk = 0xED;
inline constexpr uint32_t kFvfy = 0xEE;
inline constexpr uint32_t kFblank = 0xE5;
inline constexpr uint32_t kIspex = 0xF0;
inline constexpr uint32_t kIdcode = 0xFE;
inline constexpr int kColumns = 15;
inline constexpr int kUimRows = 18;
inline constexpr int kUimColumns = 5;
inline constexpr int kProtectRow = 11;
inline constexpr int kWriteProtectColumn = 0;
inline constexpr int kReadProtectColumn = 3;
inline constexpr int kProtectBit = 6;
inline constexpr int kFiveVoltProtectRowB = 68;
inline constexpr uint32_t kOverrideKey = 0xAA55;
}  // namespace xc9500

class Xc9500Chip : public JtagChip {
 public:
  explicit Xc9500Chip(const Xc9500Part& part);

  const Xc9500Part& part() const { return part_; }
  int rows() const { return part_.xl ? 108 : 72; }
  static int columnBits(int column) { return column < 9 ? 8 : 6; }
  static int uimColumnBits(int column) { return column == 0 ? 8 : 7; }
  uint8_t erasedCell(int bits) const { return part_.xl ? 0 : uint8_t((1u << bits) - 1); }
  int registerBits() const { return part_.xl ? 18 + 8 * part_.fbs : 27; }

  // The main array: cell (fb, row, column), only the column's bits.
  uint8_t cell(int fb, int row, int column) const;
  void setCell(int fb, int row, int column, uint8_t value);
  // The 5 V part's UIM area: FB fb, subarea sub, row, column.
  uint8_t uimCell(int fb, int sub, int row, int column) const;
  // The protect fuses as they stand now (the latch follows them at the
  // next reset or ISPEX).
  bool readProtected() const;
  bool writeProtected() const;
  bool ispMode() const { return isp_; }

  // Knob: the erase shows done at the n-th status poll after its start
  // (counted from 0) instead of after its time.
  void setEraseDoneAtPoll(std::optional<int> poll) { doneAtPoll_ = poll; }
  // Knob: a part that refuses protection: the protect fuses never program
  // (the rest of the row does).
  void setRefusesProtection(bool on) { refusesProtection_ = on; }
  // Pulses that ran, erases that ran.
  int programPulses() const { return programPulses_; }
  int erases() const { return erases_; }

  std::vector<Memory> memories() override;
  std::optional<Memory> protection() override;
  // A protect fuse: where it sits and what it protects.
  struct ProtectFuse {
    int fb, row, column;
    bool read;
  };
  std::vector<ProtectFuse> protectFuses() const;

 protected:
  std::optional<TapRegister> registerFor(uint32_t instruction) override;
  void tapCaptured(bool ir) override;
  void tapInstruction(uint32_t instruction) override;
  void tapReset() override;
  std::optional<uint32_t> tapIrStatus() override;

 private:
  struct Pending {
    enum class Kind { None, Erase, Program } kind = Kind::None;
    uint64_t start = 0;
    uint32_t instruction = 0;
    int polls = 0;
    std::vector<uint8_t> undoMain, undoUim;
  };
  size_t index(int fb, int row, int column) const { return (size_t(fb) * size_t(rows()) + size_t(row)) * 15 + size_t(column); }
  size_t uimIndex(int fb, int sub, int row, int column) const;
  bool busy() const;
  uint32_t statusBits() const;
  void endPending(const char* what);
  bool inIsp(const char* what);
  void onConfiguration(uint32_t instruction, const TapBits& bits);
  void onAddress(uint32_t instruction, const TapBits& bits);
  void startErase(uint32_t instruction, uint32_t address);
  void program(uint32_t address);
  std::vector<uint8_t> readWord(uint32_t address) const;
  TapBits captureConfiguration();  // a poll counts
  TapBits captureAddress();

  const Xc9500Part& part_;
  std::vector<uint8_t> main_, uim_;
  bool isp_ = false;
  // XL: the page buffer, per column the bytes of the FBs.
  std::vector<std::optional<std::vector<uint8_t>>> page_;
  std::vector<std::pair<uint32_t, uint8_t>> page5v_;  // 5 V: (address, byte) loaded
  uint32_t lastAddress_ = 0;
  std::vector<uint8_t> word_;  // the word last read: a byte per FB (XL), one byte (5 V)
  uint32_t status_ = 0;        // the done status
  Pending pending_;
  std::set<std::pair<uint32_t, uint32_t>> erasesStarted_;  // (instruction, address) since the last instruction
  std::optional<int> doneAtPoll_;
  bool refusesProtection_ = false;
  // The protection latched at the last reset or ISPEX, and the write
  // protect's override given in this ISP session.
  bool readLatched_ = false, writeLatched_ = false;
  bool overridden_ = false;
  bool writeRefused() const { return writeLatched_ && !overridden_; }
  void latchProtection() {
    readLatched_ = readProtected();
    writeLatched_ = writeProtected();
  }
  int programPulses_ = 0;
  int erases_ = 0;
};

}  // namespace sim
