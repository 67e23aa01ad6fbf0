#pragma once
// A bench for the package-image and firmware-hub windows: the program bench over a device
// list of the catalogue's package listings and their variants (keys left
// out, wrong codes, other waits), chips seated strict from the catalogue,
// HEX files written and loaded, range fields typed, the chip's violations
// checked at the end of every test.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/HubFlash.h"
#include "sim/IntelFlash.h"
#include "sim/PackageChip.h"
#include "sim/PackageFlash.h"
#include "sim/WordEprom.h"
#include "support/ProgramBench.h"

namespace pkgtest {

inline const char* kDeviceList =
    "EPR AMD AM29LV160DT,P29F640 2 #01 00 C4 22 mem=5 vcc=3300 dly=30\n"
    "EPR AMD AM29LV160DT OTHER ID,P29F640 2 #01 00 C4 23 mem=5 vcc=3300\n"
    "EPR AMD AM29LV160DT NO MEM,P29F640 2 vcc=3300\n"
    "EPR AMD AM29LV160DT MEM9,P29F640 2 mem=9 vcc=3300\n"
    "EPR AMD AM29LV160DT NO VCC,P29F640 2 mem=5\n"
    "EPR AMD AM29LV160DT MSK,P29F640 2 mem=5 vcc=3300 msk=15\n"
    "EPR AMD AM29LV160DT PTW,P29F640 2 mem=5 vcc=3300 ptw=3000\n"
    "EPR AMD AM29F080B,P29F640 8 #01 D5 mem=4 vcc=5000 dly=50\n"
    "EPR AMD AM29F080B MSK,P29F640 8 #01 D5 mem=4 vcc=5000 dly=50 msk=15\n"
    "EPR ATMEL AT29C040,P29F640 7 mem=2 vcc=5000 dly=50\n"
    "EPR INTEL 28F800C3B,F640 1 mem=4 vcc=3300 oth=6 dly=4\n"
    "EPR INTEL 28F800C3B OTHER ID,F640 1 #89 00 C0 88 mem=4 vcc=3300 oth=6 dly=4\n"
    "EPR INTEL 28F800C3B NO UNLOCK,F640 1 mem=4 vcc=3300 oth=4 dly=4\n"
    "EPR ATMEL AT27C4096,I27CX 3 #1E 00 F4 00 mem=4 vcc=6500 dly=5\n"
    "EPR ATMEL AT27C4096 BYTE3,I27CX 3 #1E 00 F4 01 mem=4 vcc=6500 dly=5\n"
    "EPR ATMEL AT27C4096 NO DLY,I27CX 3 mem=4 vcc=6500\n"
    "EPR ATMEL AT27C4096 LONG DLY,I27CX 3 mem=4 vcc=6500 dly=1000\n"
    "EPR MXIC MX29F1610A,MX29X161X 1 #C2 F1 mem=5 vcc=5000 rvc=5000 dly=100\n"
    "EPR MXIC MX29F1610A OTHER ID,MX29X161X 1 #C2 F2 mem=5 vcc=5000 rvc=5000 dly=100\n"
    "EPR MXIC MX29F1610A NO RVC,MX29X161X 1 mem=5 vcc=5000\n"
    "EPR MXIC MX29F1610A NO VCC,MX29X161X 1 mem=5 rvc=5000\n"
    "EPR AMD AM29LV400BT,HN29AND 1 #01 00 B9 22 pkg=4802 we0=66 era=2901 dly=20\n"
    "EPR AMD AM29LV400BT OTHER ID,HN29AND 1 #01 01 B9 22 pkg=4802 we0=66 era=2901 dly=20\n"
    "EPR AMD AM29LV400BT PKG,HN29AND 1 pkg=1234 we0=66 era=2901\n"
    "EPR AMD AM29LV400BT WE0,HN29AND 1 pkg=4802 we0=69 era=2901\n"
    "EPR AMD AM29LV400BT EPROM IMAGE,HN29AND 1 pkg=4096 we0=66 era=2901\n"
    "EPR AMD AM29LV400BT ERA,HN29AND 1 pkg=4802 we0=66 era=1\n";

class Bench : public testsupport::ProgramBench {
 public:
  explicit Bench(const char* deviceList = kDeviceList) : ProgramBench(deviceList), list_(deviceList) {}

  void SetUp() override {
    ProgramBench::SetUp();
    MainForm->FileName = dir.path() + "/image.hex";
    Setting1->CheckBox4->setChecked(true);  // the contact check before operations
  }
  void TearDown() override {
    if (chip) {
      EXPECT_EQ(Unexpected(), std::vector<std::string>{}) << chip->name();
    }
    ProgramBench::TearDown();
  }

  // Seats the part (strict) and chooses the listing "<maker> <model>" of
  // the bench's list; the window it opened.
  TProfiledWindow* Open(const std::string& part, const std::string& model, sim::SeatOptions seat = {}) {
    Seat(part, seat);
    std::istringstream list(list_);
    for (std::string line; std::getline(list, line);) {
      const testsupport::Listing l = testsupport::ParseListing(line);
      if (l.maker + " " + l.model == model) return dynamic_cast<TProfiledWindow*>(Choose(line));
    }
    ADD_FAILURE() << "no listing " << model;
    return nullptr;
  }
  sim::PackageChip* Chip() { return chip.as<sim::PackageChip>(); }

  // The range fields as a user types them (file start, device start, the
  // third field: the device end or the length).
  static void Range(TProfiledWindow* w, const char* file, const char* device, const char* third) {
    const char* values[] = {file, device, third};
    const char* names[] = {"Edit1", "Edit2", "Edit3"};
    for (int i = 0; i < 3; ++i) {
      w->Find<QLineEdit>(names[i])->setText(values[i]);
      emit w->Find<QLineEdit>(names[i])->editingFinished();
    }
  }
  static void Tick(TProfiledWindow* w, const char* box, bool on) {
    QCheckBox* b = w->Find<QCheckBox>(box);
    ASSERT_NE(b, nullptr) << box;
    b->setChecked(on);
  }

  // `bytes` pattern bytes written as an Intel HEX file and loaded.
  std::vector<uint8_t> LoadHex(uint32_t bytes, uint32_t seed) {
    std::vector<uint8_t> data(bytes);
    for (uint32_t a = 0; a < bytes; ++a) data[a] = uint8_t((a * 7 + (a >> 8) * 13 + (a >> 16) * 101 + seed) & 0xFF);
    std::ostringstream hex;
    MainForm->WriteIntelHex(hex, data.data(), int32_t(bytes - 1));
    MainForm->FileName = dir.write("image.hex", hex.str());
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->LoadHexFile();
    return data;
  }
  std::vector<uint8_t> ChipBytes(uint32_t from, uint32_t count) {
    const auto& a = Chip()->array();
    return {a.begin() + from, a.begin() + from + count};
  }

  // Violations other than those the test names as its own fault's outcome.
  std::vector<std::string> Unexpected() {
    std::vector<std::string> left;
    for (const std::string& v : chip->violations()) {
      bool named = false;
      for (const std::string& e : expectedViolations) named = named || v.find(e) != std::string::npos;
      if (!named) left.push_back(v);
    }
    return left;
  }
  std::vector<std::string> expectedViolations;

 private:
  std::string list_;
};

}  // namespace pkgtest
