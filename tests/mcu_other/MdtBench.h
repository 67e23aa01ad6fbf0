#pragma once
// A simulated bench for the MDT windows (otptest::Bench): a Drux programmer
// with the MDT images, strict, the socket board, the main window and the
// selection dialog over a small device list, a data file named ".BIN", and
// choosing a chip's window; 14-bit words. Also a stand-in for MICON's
// converters: a shell script under both names in the program directory that
// records every call and behaves as the test says.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "families/mcu_other/ui/MdtWindows.h"
#include "sim/ChipCatalog.h"
#include "sim/MdtChips.h"
#include "OtpBench.h"

namespace mdttest {

inline const char* kDeviceList =
    "# MDT test list\n"
    "MPU MICON MDT2005,MDT2000 1\n"
    "MPU MICON MDT2010,MDT2000 2\n"
    "MPU MICON MDT2020,MDT2000 4\n"
    "MPU MICON MDT2051,MDT2051 1\n"
    "MPU MICON MDT10P73,MDT10P7X 1\n"
    "MPU MICON MDT10P43,MDT10P7X 5\n"
    "MPU MICON MDT10P53,MDT10P7X 7\n"
    "MPU MICON MDT10P53-8,MDT10P8PIN 1\n"
    "MPU MICON MDT10P73-512,MDT10P7X 1 len=512\n"
    "MPU MICON MDT10P55-C1,MDT10P7X 3 cfg=1\n"
    "MPU MICON MDT10P74,MDT10P7X 2\n"
    "MPU MICON MDT10P56,MDT10P7X 4\n"
    "MPU MICON MDT10P41A1,MDT10P7X 6\n";

// A folder whose path is DOS 8.3 in every part ("/tmp/mdXXXXXX"), for data
// files the converters may take; removed at the end.
class ShortDir {
 public:
  ShortDir() {
    std::string tmpl = "/tmp/mdXXXXXX";
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ShortDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The converter stand-in: one script under both names (in other cases than
// the program's, which finds them without regard to case). Each call
// appends its name and arguments, NUL-separated, and a line end to
// "calls.log" in its working directory; "hexmode" and "objmode" there say
// how each behaves: "" writes its output from "image.bin" and ends with 0;
// "exit1" writes it and ends with 1; "none" writes nothing; "stale" writes
// it with a time in 2001; "odd" writes one byte; "hang" sleeps (its pid in
// "hang.pid").
inline const char* kConverterScript =
    "#!/bin/sh\n"
    "me=$(basename \"$0\")\n"
    "printf '%s\\0' \"$me\" \"$@\" >> calls.log\n"
    "printf '\\n' >> calls.log\n"
    "case \"$me\" in\n"
    "  [Hh][Ee][Xx]*) mode=$(cat hexmode 2>/dev/null); out=\"$1.OBJ\" ;;\n"
    "  *) mode=$(cat objmode 2>/dev/null); out=\"$2\" ;;\n"
    "esac\n"
    "case \"$mode\" in\n"
    "  hang) echo $$ > hang.pid; exec sleep 30 ;;\n"
    "  none) exit 0 ;;\n"
    "  odd) printf x > \"$out\"; exit 0 ;;\n"
    "esac\n"
    "cat image.bin > \"$out\"\n"
    "if [ \"$mode\" = stale ]; then touch -d @1000000000 \"$out\"; fi\n"
    "if [ \"$mode\" = exit1 ]; then exit 1; fi\n"
    "exit 0\n";

inline void InstallConverters(const std::string& programDir) {
  for (const char* name : {"hex8mobj.EXE", "Cp2Mdt.exe"}) {
    const std::string path = programDir + "/" + name;
    std::ofstream(path, std::ios::binary) << kConverterScript;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
}

// The converter calls recorded so far: each the program's name and its
// arguments.
inline std::vector<std::vector<std::string>> ConverterCalls(const std::string& programDir) {
  std::ifstream in(programDir + "/calls.log", std::ios::binary);
  std::vector<std::vector<std::string>> calls;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> call;
    size_t start = 0;
    for (size_t nul; (nul = line.find('\0', start)) != std::string::npos; start = nul + 1)
      call.push_back(line.substr(start, nul - start));
    calls.push_back(call);
  }
  return calls;
}

class Bench : public otptest::Bench<sim::OtpWordChip, 14> {
 public:
  Bench()
      : otptest::Bench<sim::OtpWordChip, 14>(kDeviceList, {"mdt2000", "mdt10p73", "mdt10p40pin", "mdt10p14_16_18fan",
                                                           "mdt10p18pin", "mdt10p8pin"}) {}

  void SetUp() override {
    otptest::Bench<sim::OtpWordChip, 14>::SetUp();
    MainForm->FileName = dir.path() + "/prog.bin";
  }
  void DeleteWindows() override {
    delete Mdt20xx;
    Mdt20xx = nullptr;
    delete Mdt2051x;
    Mdt2051x = nullptr;
    delete MdtIspx;
    MdtIspx = nullptr;
    delete MdtIsp8pin1;
    MdtIsp8pin1 = nullptr;
  }

  // Chooses a model of the list as a double click does; the window of its key.
  TProfiledWindow* Choose(const std::string& model) {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICON", model);
    if (model.rfind("MDT20", 0) == 0) {
      if (model == "MDT2051") return Mdt2051x;
      return Mdt20xx;
    }
    if (model == "MDT10P53-8") return MdtIsp8pin1;
    return MdtIspx;
  }

};

}  // namespace mdttest
