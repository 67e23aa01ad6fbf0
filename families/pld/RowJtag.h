#pragma once
// The Lattice and Altera JTAG windows (TLatticePld, key "LATTICEJTAG";
// TAlteraJtag1, key "ALTERA"): one engine for an in-system CPLD with a
// 6-bit instruction register and 80 rows of 378 fuses, in two
// configurations. They share the geometry, the connect and programming-mode
// entry, the row read and its unpacking, every operation and the debug
// buttons (every operation captures into a buffer of its own); "运行" runs the Auto chain
// (Lattice) or plays the SVF window's file through the command form of the
// JTAG image (Altera: kinds 1/2, captured 3/4, RUNTEST 1 us per TCK
// through the delay quantiser with its step count in Msg, no run time at
// the end).
//
// The fuse map is the large JEDEC window's text, turned into 80 row
// streams (row i at buffer index i x 48, fuse j in bit j mod 8 of byte
// j div 8) and back.
// Options: "log" (RichEdit1), "speed" ("写速度": no effect),
// "runTestWait" and "runTimeCount" (the SVF run's last RUNTEST wait and
// the count of its 10 ms steps).
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "families/common/Engine.h"
#include "families/common/Profile.h"
#include "families/pld/JedecDocument.h"
#include "families/pld/Jtag.h"
#include "families/pld/Svf.h"

namespace pld {

enum class RowJtagKind { Lattice, Altera };

struct RowGeometry {
  int RowBits = 378;        // fuses per row
  int RowCount = 80;        // rows
  int RowBytes = 48;        // ceil(378 / 8)
  int VerifyBytes = 47;     // bytes of a row compared (fuses 0-375; the read order carries 0-373)
};
inline constexpr RowGeometry kRowGeometry;

// Instructions (6-bit instruction scans).
inline constexpr uint8_t kRowIdentify = 0x01;
inline constexpr uint8_t kRowPreload = 0x02;
inline constexpr uint8_t kRowAddress = 0x03;
inline constexpr uint8_t kRowData = 0x04;
inline constexpr uint8_t kRowErase = 0x05;
inline constexpr uint8_t kRowProgram = 0x06;
inline constexpr uint8_t kRowRead = 0x07;
inline constexpr uint8_t kRowSecure = 0x08;
inline constexpr uint8_t kRowEntry = 0x0F;
inline constexpr uint8_t kRowUserCode = 0x10;
inline constexpr uint8_t kRowAll = 0x3F;
inline constexpr int kRowIrBits = 6;

// The fixed scan values, as the hex texts of the scan packing.
inline constexpr const char* kHex25Zeros = "0000000000000000000000000";  // 0x25: 98 bits
inline constexpr const char* kHex20Zeros = "00000000000000000000";       // 0x20: 80 bits, no row
inline constexpr const char* kHex20Ones = "FFFFFFFFFFFFFFFFFFFF";        // F20: every row
inline constexpr const char* kHex95Zeros =
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";  // 0x95
inline constexpr const char* kHexZ95 =
    "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";  // Z95: bit 377
// Write's closing value: fuses 0, 9, 20 ... 377 set.
inline constexpr const char* kHexClosing =
    "2002004008010020040080180080100200400801002004010010020040080100200400c004008010020040080100201";
inline constexpr std::array<int, 37> kClosingFuses = {0,   9,   20,  31,  42,  53,  64,  75,  86,  98,
                                                      99,  110, 121, 132, 143, 154, 165, 176, 188, 198,
                                                      209, 220, 231, 242, 253, 264, 275, 287, 288, 299,
                                                      310, 321, 332, 343, 354, 365, 377};

// Row i's address: RowCount/4 hex digits "0" but digit i div 4 (from the
// left), which is "8421"[i mod 4] (the 80-bit value with bit 79 - i set).
std::string OneHotHexText(int i, int rowCount = kRowGeometry.RowCount);

// A captured row (48 bytes, 384 bits, bit 0 of byte 0 first) put into a
// ring of 384 positions from position 10; output bit q := ring position
// 383 - q (captured bit 373 - q for q <= 373, 757 - q above).
void UnpackRow(std::span<const uint8_t> captured, std::span<uint8_t> out);

namespace rowop {
inline constexpr family::OpId Sdr8 = family::op::kFamilyOps;           // "SDR 8 xx"
inline constexpr family::OpId RunSvf = family::op::kFamilyOps + 1;     // the Altera window's "运行"
inline constexpr family::OpId ShowBuffer = family::op::kFamilyOps + 2; // "DispBinWin": the window's own
inline constexpr family::OpId JedToBin = family::op::kFamilyOps + 3;   // "JedToBinDo": the window's own
}  // namespace rowop

inline constexpr const char* kRowLog = "log";
inline constexpr const char* kRowSpeed = "speed";
inline constexpr const char* kRowRunTimeCount = "runTimeCount";

// The four rows of the XC9500 window; set-up reads none of them.
struct RowJtagRow {
  const char* Name;
};
inline constexpr RowJtagRow kRowJtagRows[] = {
    {.Name = "for testing"}, {.Name = "1: ISP all"}, {.Name = "2: 95xxx(PLCC44)"}, {.Name = "3: 95xxx(PLCC84)"}};

class RowJtagEngine : public CpldEngine {
 public:
  explicit RowJtagEngine(RowJtagKind kind) : kind_(kind) {}

  RowJtagKind kind() const { return kind_; }
  // Where the Altera window's "运行" reads the SVF text.
  void SetSvfSource(const SvfSource* source) { source_ = source; }

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  // The write's map: refused unless it gives the 378 fuse lines.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override { return 0xFFFF; }
  int64_t ProgressMaximum(const std::any& row) const override { return kRowGeometry.RowCount; }

 private:
  family::Result PlaySvf(family::Job& job);

  RowJtagKind kind_;
  const SvfSource* source_ = nullptr;
};

const family::WindowProfile& LatticeProfile();
const family::WindowProfile& AlteraProfile();

}  // namespace pld
