#pragma once
// A bench for the parallel 8051 windows end to end: a device list of the
// test's own, strict chips seated by part name from the catalogue, the
// window the dispatcher opens for a model of the list, HEX files loaded as
// a user loads them, and every message checked for a supply left on.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/mcs51/ui/ParallelWindow.h"
#include "link/ContactOptions.h"
#include "mcs51/Mcs51WindowBench.h"
#include "sim/ChipCatalog.h"
#include "support/KnownDeviations.h"
#include "support/WindowBench.h"

namespace mcs51test {

// A window's global pointer as the bench keeps it.
template <class W>
TParallel51Window** Slot(W*& global) {
  return reinterpret_cast<TParallel51Window**>(&global);
}

class ParallelBench : public testsupport::WindowBench {
 protected:
  // `windows`: the global pointer of each algorithm key's window.
  ParallelBench(const char* deviceList, std::map<std::string, TParallel51Window**> windows,
                std::vector<const char*> images = {})
      : WindowBench(deviceList, std::move(images)), list_(deviceList), windows_(std::move(windows)) {}

  void SetUp() override {
    WindowBench::SetUp();
    p().setStrict(true);  // the programmer's protocol rules too
    dialogs.onShow = [this](const testsupport::ShownDialog& d) {
      if (!SuppliesOff()) poweredWhenShown.push_back(d.text);
    };
  }
  void TearDown() override {
    EXPECT_TRUE(poweredWhenShown.empty()) << "a message with a supply on: " << poweredWhenShown.front();
    dialogs.onShow = nullptr;
    lnk::SetContactOptionsSource(nullptr);
    for (auto& [key, w] : windows_) {
      delete *w;
      *w = nullptr;
    }
    sim::ChipCatalog::unseat(p());
    WindowBench::TearDown();
  }

  // The fields of the list line of `model`: maker and algorithm key.
  std::pair<std::string, std::string> LineOf(const std::string& model) const {
    std::istringstream lines(list_);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string category, maker, rest;
      words >> category >> maker;
      std::getline(words >> std::ws, rest);
      if (rest.rfind(model + ",", 0) != 0) continue;
      const std::string after = rest.substr(model.size() + 1);
      return {maker, after.substr(0, after.find(' '))};
    }
    ADD_FAILURE() << "no list line for " << model;
    return {};
  }

  // Seats `part` (strict; on its adapter for "*P44"/"*Q44" models) and
  // chooses `model` in the selection dialog; the window the dispatcher
  // opened for it.
  TParallel51Window* Open(const std::string& model, const char* part, std::set<int> bent = {}) {
    sim::SeatOptions options;
    options.adapter = model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
    options.bent = std::move(bent);
    std::string error;
    seated = sim::ChipCatalog::seat(p(), part, options, &error);
    EXPECT_TRUE(seated) << error;
    const auto [maker, key] = LineOf(model);
    TypeDlg->SetCategoryItem(2);
    TypeDlg->Radio1OnClick();
    PickInLists(maker, model);
    const auto it = windows_.find(key);
    TParallel51Window* w = it == windows_.end() ? nullptr : *it->second;
    openClass_ = w ? w->profile().windowClass : std::string();
    return w;
  }
  // The seated chip's violations, but those a listed known deviation of the
  // window opened last names.
  std::vector<std::string> SeatedViolations() {
    return openClass_.empty() ? seated->violations()
                              : testsupport::UnlistedViolations(openClass_, seated->name(), *seated, p());
  }
  template <class Model>
  Model& Chip() {
    return *seated.as<Model>();
  }

  // A pattern of `n` bytes (or an image) as a HEX file, loaded into a buffer of FFh.
  std::vector<uint8_t> LoadHex(int n, uint32_t seed) { return testsupport::LoadHexPattern(dir, n, seed); }
  std::vector<uint8_t> LoadHexImage(const std::vector<uint8_t>& image) { return testsupport::LoadHexImage(dir, image); }
  int Passes() {
    const std::string text = MainForm->Edit1->text().toStdString();
    return text.empty() ? 0 : std::stoi(text);
  }
  bool SuppliesOff() { return p().supplies().vccPin == 0 && p().supplies().vppPin == 0; }

  // The chip's main memory as it holds it now.
  std::vector<uint8_t> ChipCode() {
    auto m = seated->memories()[0];
    std::vector<uint8_t> code(m.cells);
    for (uint32_t a = 0; a < m.cells; ++a) code[a] = uint8_t(m.read(a));
    return code;
  }
  static void SetText(TParallel51Window* w, const char* edit, const char* text) {
    w->Find<QLineEdit>(edit)->setText(QString::fromUtf8(text));
  }
  // CheckBox1..count ticked by the bits of `bits` (those the window has).
  static void Boxes(TParallel51Window* w, int bits, int count) {
    for (int i = 0; i < count; ++i)
      if (QCheckBox* box = w->Find<QCheckBox>(("CheckBox" + std::to_string(i + 1)).c_str()))
        box->setChecked(bits >> i & 1);
  }

  static QCheckBox* StepBox(TParallel51Window* w, const char* step) { return testsupport::StepBox(w, step); }
  static void TickAll(TParallel51Window* w) {
    for (const family::AutoStepSpec& s : w->profile().autoSteps)
      if (QCheckBox* box = w->Find<QCheckBox>(s.boxName)) box->setChecked(true);
  }

  // The chip's own failures of the windows' failure tables.
  enum class Fault { NotBlank, Mismatch, WrongId };
  // Puts `fault` on the seated chip for a buffer holding `image`: a
  // programmed cell, or a bit that will not program, at the chip's last
  // code byte (where a loop that stops short misses it), or a No to the
  // identification question. Returns that last address.
  uint32_t Inject(Fault fault, const std::vector<uint8_t>& image) {
    const uint32_t last = seated->memories()[0].cells - 1;
    switch (fault) {
      case Fault::NotBlank: seated->memories()[0].write(last, 0x7F); break;
      case Fault::Mismatch: seated->stickBits(0, last, ~image[last] & 0xFF, 1); break;
      case Fault::WrongId: dialogs.answers = {platform::Answer::No}; break;
    }
    return last;
  }
  // Auto of `w` fails: ErrorFlag 1, no pass counted, the supplies off.
  void ExpectFailedAuto(TParallel51Window* w) {
    const int before = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_TRUE(SuppliesOff());
  }

  // The write of `w` fails: ErrorFlag 1, no pass counted, the supplies off.
  void ExpectFailedWrite(TParallel51Window* w) {
    const int before = Passes();
    ErrorFlag = 0;
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(Passes(), before);
    EXPECT_TRUE(SuppliesOff());
  }
  // The window's read and write buttons, by name.
  using Click = void (TParallel51Window::*)();
  static constexpr std::pair<const char*, Click> kReadAndWriteButtons[] = {
      {"Read", &TParallel51Window::ReadRom}, {"Blank", &TParallel51Window::BlankClick},
      {"Verify", &TParallel51Window::VerifyClick}, {"Write", &TParallel51Window::WriteClick}};
  // How a compare failure's text begins: the address it failed at ("07ff:").
  static std::string AddressPrefix(uint32_t address) {
    char at[16];
    std::snprintf(at, sizeof at, "%04x:", unsigned(address));
    return at;
  }

  sim::SeatedChip seated;
  std::string openClass_;
  std::vector<std::string> poweredWhenShown;

 private:
  std::string list_;
  std::map<std::string, TParallel51Window**> windows_;
};

}  // namespace mcs51test
