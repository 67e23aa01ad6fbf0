#pragma once
// The SVF player window's engine (key "JTAG"): plays the SVF text of the SVF
// window into an in-system JTAG chain through the register-port form of the
// image "jtag2.bit", and runs the built-in vectors (identification, erase,
// blank test) and the direct test scans. The chain's supply is the target's
// own: set-up only sets the Vcc level, on no socket pin.
//
// Everything goes to the window's log (text option "log"); the player sets
// no result flag and no status text. The run-test field shows the run's
// accumulated wait through the status line of the profile (the window's
// "Edit1"). The wait of the last RUNTEST, which the retries of a TDO
// mismatch wait, carries over from run to run (option "runTestWait").
#include <any>
#include <memory>
#include <string>

#include "families/common/Engine.h"
#include "families/common/Profile.h"
#include "families/pld/Svf.h"

namespace pld {

namespace jtagop {
inline constexpr family::OpId RunSvf = family::op::kFamilyOps;      // "运行"
inline constexpr family::OpId TestScans = family::op::kFamilyOps + 1;  // "Button2"
inline constexpr family::OpId Nothing = family::op::kFamilyOps + 2;    // "校 对": no action
}  // namespace jtagop

inline constexpr const char* kJtagLog = "log";
inline constexpr const char* kRunTestWait = "runTestWait";  // us
inline constexpr const char* kJtagImage = "jtag2.bit";
inline constexpr int kJtagVccMillivolts = 3300;

namespace jtagtext {
inline constexpr const char* kNoSvfWindow = "先打开.SVF文件才能执行操作!";
inline constexpr const char* kNotSvfFile = "不是.SVF文件，不能执行操作!";
inline constexpr const char* kEraseOk = "Erase OK";
inline constexpr const char* kBlankOk = "OK";
inline constexpr const char* kNotBlank = "Not a blank device!";
}  // namespace jtagtext

struct JtagRow {
  const char* name;
};
// "Exit" and "1: DIP8".
inline constexpr JtagRow kJtagRows[] = {{"Exit"}, {"1: DIP8"}};

class JtagEngine : public family::Engine {
 public:
  // Where runs read the SVF text (the window's SVF window; a test's lines).
  void SetSvfSource(const SvfSource* source) { source_ = source; }

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId, const family::Job&) const override { return {}; }
  int32_t JobEnd(const std::any& row) const override { return 0xFFFF; }

 private:
  void PlaySvf(family::Job& job, family::Result& result);
  void Identify(family::Job& job);
  void Erase(family::Job& job);
  void BlankTest(family::Job& job);
  void TestScans(family::Job& job);

  const SvfSource* source_ = nullptr;
};

const family::WindowProfile& JtagProfile();

}  // namespace pld
