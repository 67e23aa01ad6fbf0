#pragma once
// The engine of the two XC9500 windows over the XC9500 core (Xc95.h): one
// class, configured for the XL window (TXc95x, key "XC95X") or the 5 V
// window with its address table (TXc95xxx5v1, key "XC95XXX5V").
//
// The parts are reached in system through the JTAG image: no socket pin is
// powered (set-up sets the Vcc level only), every operation ends with the
// chain's finish (TMS high, Vcc pin off). The fuse map is the large JEDEC
// window's text (JedecDocument); a read hands the window its new text in
// one piece. The XL window's operations walk blocks of 128 row addresses
// below the row's address limit; the 5 V window's walk the entries of its
// address table.
//
// Options: "log" (the log RichEdit1), "protect" (bit 0 DisRead "禁止读",
// bit 1 DisPro "防止误写"), and for the 5 V window "addressLimit" (the
// table's entries, left by set-up) and "runTimeCount" (the count of 10 ms
// wait steps shown in Msg).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "families/common/Engine.h"
#include "families/common/Profile.h"
#include "families/pld/JedecDocument.h"
#include "families/pld/Xc95.h"

namespace pld {

namespace xc95op {
// The 5 V window's diagnostic buttons and its table builder.
inline constexpr family::OpId TestId = family::op::kFamilyOps;            // "ID"
inline constexpr family::OpId BlankBin = family::op::kFamilyOps + 1;
inline constexpr family::OpId ReadBin = family::op::kFamilyOps + 2;
inline constexpr family::OpId VerifyBin = family::op::kFamilyOps + 3;
inline constexpr family::OpId EraseTest = family::op::kFamilyOps + 4;     // "Er"
inline constexpr family::OpId EraseSecond = family::op::kFamilyOps + 5;   // "e2"
inline constexpr family::OpId Sdr8 = family::op::kFamilyOps + 6;          // "SDR 8 xx"
inline constexpr family::OpId TestWrite = family::op::kFamilyOps + 7;     // "Write"
inline constexpr family::OpId EraseRead = family::op::kFamilyOps + 8;     // "eraseRd"
inline constexpr family::OpId EraseLong = family::op::kFamilyOps + 9;     // "Button3"
inline constexpr family::OpId MakeTable = family::op::kFamilyOps + 10;    // "MakeAddrTAb"
inline constexpr family::OpId ShowBuffer = family::op::kFamilyOps + 11;   // "BinFileWin": the window's own
}  // namespace xc95op

inline constexpr const char* kXc95Log = "log";
inline constexpr const char* kXc95Protect = "protect";
inline constexpr const char* kXc95AddressLimit = "addressLimit";
inline constexpr const char* kXc95RunTimeCount = "runTimeCount";
inline constexpr int kXc95DisRead = 1;
inline constexpr int kXc95DisPro = 2;

// The erase poll limit ("edt=") when the row gives none, and the least the
// XL window polls: the XC9500XL's erase takes 200 ms (Xilinx), twice that
// covers it.
inline constexpr int kXc95DefaultEraseTime = 100;
inline constexpr int kXlLeastErasePoll = 400;
// The wait after a block's program strobe: the XC9500XL's program pulse
// is 20 ms (Xilinx); the 5 V parts' is at most 640 us (XC9536).
inline constexpr int kXlProgramWaitMs = 20;
inline constexpr int kFiveVoltProgramWaitMs = 10;
inline constexpr int kFiveVoltMillivolts = 5000;
inline constexpr int kFiveVoltEraseMicros = 1300000;
inline constexpr int kFiveVoltErasePolls = 15;

struct Xc95Row {
  const char* Name;
  int32_t AddressLimit;  // row addresses below it (blocks of 128)
};
inline constexpr Xc95Row kXc95Rows[] = {
    {.Name = "for testing", .AddressLimit = 0x800},
    {.Name = "1: ISP all", .AddressLimit = 13780},
    {.Name = "2: 95xxx(PLCC44)", .AddressLimit = 13780},
    {.Name = "3: 95xxx(PLCC84)", .AddressLimit = 13780},
};
// The 5 V window's rows: set-up replaces the limit by the table's entries.
inline constexpr Xc95Row kXc95FiveVoltRows[] = {
    {.Name = "for testing", .AddressLimit = 50736},
    kXc95Rows[1],
    kXc95Rows[2],
    kXc95Rows[3],
};

class Xc95Engine : public CpldEngine {
 public:
  explicit Xc95Engine(Xc95Kind kind);

  Xc95Kind kind() const { return kind_; }
  // The program directory, where the 5 V window's table folder is.
  void SetProgramDir(std::function<std::string()> dir) { programDir_ = std::move(dir); }
  // The table the 5 V window's set-up loaded (without the end entry).
  const std::vector<uint32_t>& Table() const { return table_; }

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  // The write's fuse lines (the large JEDEC window's text), checked as the
  // write checks them: a map of another part is refused before an erase.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override { return 0xFFFF; }
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  family::Result MakeTable(family::Job& job);

  Xc95Kind kind_;
  std::function<std::string()> programDir_;
  std::vector<uint32_t> table_;
};

const family::WindowProfile& Xc95xProfile();
const family::WindowProfile& Xc95FiveVoltProfile();

}  // namespace pld
