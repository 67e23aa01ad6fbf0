#pragma once
// A bench for the CPLD windows: a Drux with "jtag2.bit", strict mode on,
// the main window and the selection dialog over a device list of our own,
// the chip models seated from the chip catalogue (in system: no socket
// pins), and helpers for the large JEDEC window.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/LargePldFile.h"
#include "families/pld/ui/CpldWindows.h"
#include "sim/ChipCatalog.h"
#include "support/CpldFixtures.h"
#include "support/KnownDeviations.h"
#include "support/WindowBench.h"

namespace cpldtest {

inline const char* kDeviceList =
    "# CPLD test list (our own)\n"
    "PLD XILINX XC9536XL,XC95X 2 jbs=16 vcc=3300\n"
    "PLD XILINX XC9572XL,XC95X 2 vcc=3300\n"
    "PLD XILINX XC9572XL TEST,XC95X 0 vcc=3300\n"
    "PLD XILINX XC9536XL TEST,XC95X 0 jbs=16 edt=500 vcc=3300\n"
    "PLD XILINX XC9536XL JBS=9,XC95X 2 jbs=9 vcc=3300\n"
    "PLD XILINX XC9536XL JBS=136,XC95X 2 jbs=136 vcc=3300\n"
    "PLD XILINX XC9536,XC95XXX5V 2\n"
    "PLD LATTICE ROWJTAG-80X378,LATTICEJTAG 1 #43 00 A1 01 vcc=3300\n"
    "PLD LATTICE ROWJTAG ANY ID,LATTICEJTAG 1\n"
    "PLD LATTICE ROWJTAG OTHER ID,LATTICEJTAG 1 #43 00 A1 02\n"
    "PLD ALTERA EPM7064S,ALTERA 1\n";

class Bench : public testsupport::WindowBench {
 public:
  Bench() : WindowBench(kDeviceList, {"jtag2"}) {}

  void SetUp() override {
    WindowBench::SetUp();
    p().setStrict(true);
    p().clearViolations();
  }
  void TearDown() override {
    EXPECT_TRUE(p().violations().empty()) << p().violations().front();
    delete Xc95x;
    delete Xc95xxx5v1;
    delete LatticePld;
    delete AlteraJtag1;
    CloseBufferWindows();
    WindowBench::TearDown();
  }

  // A new chip of `part` on its chain (strict).
  sim::SeatedChip Seat(const char* part) {
    chip = sim::ChipCatalog::seat(p(), part);
    EXPECT_TRUE(chip) << part;
    return chip;
  }
  template <class Model>
  Model& As() {
    return *chip.as<Model>();
  }

  // Chooses a model of the list as a double click does.
  void Choose(const std::string& maker, const std::string& model) {
    TypeDlg->SetCategoryItem(4);  // PLD
    TypeDlg->Radio1OnClick();
    PickInLists(maker, model);
  }

  void LoadJedec(const std::string& text) {
    const std::string path = dir.write("fuses.jed", text);
    ASSERT_NE(LargePldFileW, nullptr);
    ASSERT_TRUE(LargePldFileW->LoadFile(path));
  }
  // The large JEDEC window's lines that begin with `start` ("L", "C").
  static std::vector<std::string> Lines(const char* start) {
    std::vector<std::string> out;
    if (!LargePldFileW) return out;
    for (const auto& l : LargePldFileW->Text().Lines())
      if (l.text.rfind(start, 0) == 0) out.push_back(l.text);
    return out;
  }
  static int SelectedLine() { return LargePldFileW->RichEdit1->textCursor().blockNumber() + 1; }

  int Passes() const {
    const std::string t = MainForm->Edit1->text().toStdString();
    return t.empty() ? 0 : std::stoi(t);
  }
  bool VccPinOff() { return p().supplies().vccPin == 0 && p().supplies().vppPin == 0; }
  // What every failure leaves: the result flag set, no pass counted, its
  // status text or message (and no other message), the Vcc pin off and the
  // chain finished (TMS high).
  void ExpectFailure(const TProfiledWindow& w, int passesBefore, const std::string& status, const std::string& message) {
    p().faults().noReply = false;
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passesBefore);
    if (!status.empty()) EXPECT_EQ(w.StatusText(), status);
    if (!message.empty()) EXPECT_TRUE(dialogs.saw(message)) << (dialogs.shown.empty() ? "" : dialogs.texts().front());
    if (message.empty()) EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    EXPECT_TRUE(VccPinOff());
    EXPECT_TRUE(p().line(3)) << "the chain's finish";
  }
  // The chip's violations no known deviation covers.
  std::vector<std::string> Unlisted(const char* window) {
    return testsupport::UnlistedViolations(window, chip.entry->part, *chip, p());
  }

  using WindowBench::dialogs;
  using WindowBench::dir;
  using WindowBench::p;

  sim::SeatedChip chip;
};

}  // namespace cpldtest
