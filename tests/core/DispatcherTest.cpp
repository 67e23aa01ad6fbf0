// The dispatch run: every key reaches its window class once, windows are
// created once and set up at every dispatch, the shared classes share one
// window, keys without a landed family open nothing, and a variant number
// outside a window's table is refused; a window that went with its main
// window (a family window, the truth-table scanner, the self test, the
// bad-pin dialog) is made afresh.
#include <gtest/gtest.h>

#include <QObject>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "app/Dispatcher.h"
#include "app/Texts.h"
#include "app/ui/FamilyDispatch.h"
#include "families/common/ui/FamilyWindow.h"
#include "app/SelectedDevice.h"
#include "app/ui/Main.h"
#include "link/ui/SelfTest.h"
#include "link/ui/ShowBadPinNum.h"
#include "support/ScriptedDialogs.h"
#include "testers/ui/DisLogic.h"

namespace {

class FakeFamily : public TFamilyWindow {
 public:
  FakeFamily(std::string cls, int rows) : cls_(std::move(cls)), rows_(rows) {}
  void SetupDevice() override {
    ++setups;
    seenVariant = VariantIndex;
    seenKey = app::SelectedDevice::AlgorithmKey;
  }
  int VariantRowCount() const override { return rows_; }
  const std::string& cls() const { return cls_; }
  int setups = 0;
  int seenVariant = -1;
  std::string seenKey;

 private:
  std::string cls_;
  int rows_;
};

// Registers a fake for every class of the table; at its end the factories
// registered before (the landed windows, which later tests in the same
// process open) are back.
class FakeFamilies {
 public:
  explicit FakeFamilies(int rows = 8) {
    for (const auto& row : app::DispatchTable()) {
      std::string cls = row.windowClass;
      if (const app::FamilyFactory* before = app::FindFamilyFactory(cls); before && !saved_.count(cls))
        saved_[cls] = *before;
      app::RegisterFamilyFactory(cls, [this, cls, rows]() -> TFamilyWindow* {
        auto& w = windows[cls];
        if (!w) {
          w = std::make_unique<FakeFamily>(cls, rows);
          ++created;
        }
        return w.get();
      });
    }
  }
  ~FakeFamilies() {
    for (const auto& row : app::DispatchTable()) app::UnregisterFamilyFactory(row.windowClass);
    for (const auto& [cls, factory] : saved_) app::RegisterFamilyFactory(cls, factory);
  }
  std::map<std::string, std::unique_ptr<FakeFamily>> windows;
  int created = 0;

 private:
  std::map<std::string, app::FamilyFactory> saved_;
};

app::DispatchResult Dispatch(const std::string& params, const std::string& name = "ATMEL: AT89C51") {
  app::SelectedDevice::SetParamString(params);
  app::SelectedDevice::DeviceName = name;
  return app::DispatchSelectedDevice();
}

class Dispatcher : public ::testing::Test {
 protected:
  void TearDown() override { app::SelectedDevice::ResetToDefaults(); }
  testsupport::ScriptedDialogs dialogs;
};

TEST_F(Dispatcher, EveryKeyOpensItsClassOnceAndSetsItUp) {
  FakeFamilies fakes;
  for (const auto& row : app::DispatchTable()) {
    auto result = Dispatch(std::string(row.key) + " 3");
    ASSERT_NE(result.window, nullptr) << row.key;
    auto* fake = static_cast<FakeFamily*>(result.window);
    EXPECT_EQ(fake->cls(), row.windowClass) << row.key;
    EXPECT_EQ(fake->seenKey, row.key);
    EXPECT_EQ(fake->seenVariant, 3);
    EXPECT_TRUE(fake->isVisible());
  }
  EXPECT_EQ(fakes.created, 160);  // two pairs of keys share a class
  EXPECT_EQ(fakes.windows["TSst29eex"]->setups, 2);
  EXPECT_EQ(fakes.windows["TDsRAM"]->setups, 2);
  EXPECT_EQ(fakes.windows["TAt89c5x"]->setups, 1);
  // A later dispatch reuses the window and sets it up again.
  auto again = Dispatch("DSRAM 1");
  EXPECT_EQ(again.window, fakes.windows["TDsRAM"].get());
  EXPECT_EQ(fakes.windows["TDsRAM"]->setups, 3);
  EXPECT_EQ(fakes.created, 160);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Dispatcher, PrefixesAndOtherCaseNeverCrossMatch) {
  FakeFamilies fakes;
  auto r = Dispatch("P29F 1");
  EXPECT_STREQ(r.windowClass, "TP29fxxx");
  r = Dispatch("P29F640 1");
  EXPECT_STREQ(r.windowClass, "TP29f640x");
  EXPECT_EQ(fakes.windows["TP29fxxx"]->setups, 1);
  r = Dispatch("P93CWUXX16 0");
  EXPECT_STREQ(r.windowClass, "TP93x16xwuxx");
  EXPECT_EQ(fakes.windows.count("TP93cxx"), 0u);
  EXPECT_EQ(fakes.windows.count("TP93cxxwux"), 0u);
  // Lower case, unknown keys and "---" open nothing and say so, naming
  // the key and the device.
  int before = fakes.created;
  for (const char* p : {"p89c51 1", "AMD29F040 1", "P29F6 1", "NOSUCH 3"}) {
    dialogs.clear();
    r = Dispatch(p);
    EXPECT_EQ(r.window, nullptr) << p;
    EXPECT_EQ(r.windowClass, nullptr) << p;
    ASSERT_EQ(dialogs.shown.size(), 1u) << p;
    const std::string key = std::string(p).substr(0, std::string(p).find(' '));
    EXPECT_TRUE(dialogs.saw("\"" + key + "\" 本程序不认识")) << dialogs.shown[0].text;
    EXPECT_TRUE(dialogs.saw("ATMEL: AT89C51")) << dialogs.shown[0].text;
  }
  dialogs.clear();
  EXPECT_EQ(VariantIndex, 3);
  EXPECT_EQ(app::SelectedDevice::AlgorithmKey, "NOSUCH");
  r = Dispatch("---", "X: Y 44P");
  EXPECT_FALSE(r.parsed);
  EXPECT_EQ(r.adapterLabel, "");  // nothing labelled
  EXPECT_EQ(app::SelectedDevice::AlgorithmKey, "NOSUCH");  // kept
  EXPECT_EQ(fakes.created, before);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.saw(std::string(app::texts::kNoAlgorithm) + "X: Y 44P"));
}

TEST_F(Dispatcher, DefaultAndSignatureExamples) {
  FakeFamilies fakes;
  app::SelectedDevice::ResetToDefaults();
  auto r = app::DispatchSelectedDevice();
  EXPECT_STREQ(r.windowClass, "TAt89c5x");
  EXPECT_EQ(VariantIndex, 1);
  EXPECT_EQ(ExpectedSignature, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(r.adapterLabel, "");
  r = Dispatch("P27 4 #1E 0F 00 00 adp=ZUB-UNIV-44P", "ATMEL: AT27C512 *Q44");
  EXPECT_STREQ(r.windowClass, "TP27x");
  EXPECT_EQ(VariantIndex, 4);
  EXPECT_EQ(ExpectedSignature, (std::array<std::uint8_t, 4>{0x1E, 0x0F, 0, 0}));
  EXPECT_EQ(r.adapterLabel, "ZUB-UNIV-44P");
  // A new dispatch without "#" clears the signature.
  Dispatch("P27 2");
  EXPECT_EQ(ExpectedSignature, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(Dispatcher, KeyWithoutALandedFamilyOpensNothing) {
  // No factory for the class (the landed window is taken out for this
  // test): nothing is created and the user is told, but the parameters
  // are read and the adapter label is worked out.
  const app::FamilyFactory* landed = app::FindFamilyFactory("TP27x");
  const app::FamilyFactory saved = landed ? *landed : app::FamilyFactory();
  app::UnregisterFamilyFactory("TP27x");
  auto r = Dispatch("P27 5 #1E 8C 00 00", "ATMEL: AT27C256 32PLCC");
  if (saved) app::RegisterFamilyFactory("TP27x", saved);
  EXPECT_TRUE(r.parsed);
  EXPECT_STREQ(r.windowClass, "TP27x");
  EXPECT_EQ(r.window, nullptr);
  EXPECT_EQ(VariantIndex, 5);
  EXPECT_EQ(ExpectedSignature[1], 0x8C);
  EXPECT_EQ(r.adapterLabel, "ZUB-UNIV-32PLCC");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.saw("算法 \"P27\" 的窗口本程序还没有")) << dialogs.shown[0].text;
}

TEST_F(Dispatcher, VariantOutsideTheWindowsTableIsRefused) {
  FakeFamilies fakes(4);  // rows 0..3
  struct Case {
    const char* params;
    bool opened;
  };
  const Case cases[] = {{"P27 0", true}, {"P27 3", true}, {"P27 4", false}, {"P27 -1", false}, {"P27 99999", false}};
  for (const Case& c : cases) {
    dialogs.clear();
    int setupsBefore = fakes.windows.count("TP27x") ? fakes.windows["TP27x"]->setups : 0;
    auto r = Dispatch(c.params);
    EXPECT_EQ(r.window != nullptr, c.opened) << c.params;
    EXPECT_EQ(fakes.windows["TP27x"]->setups, setupsBefore + (c.opened ? 1 : 0)) << c.params;
    EXPECT_EQ(dialogs.shown.size(), c.opened ? 0u : 1u) << c.params;
    if (!c.opened) {
      EXPECT_TRUE(dialogs.saw(app::VariantRefusedText(VariantIndex, 4))) << c.params;
    }
  }
}

}  // namespace

namespace {

class PlainFamily : public TFamilyWindow {
 public:
  using TFamilyWindow::TFamilyWindow;
  void SetupDevice() override { ++setups; }
  int VariantRowCount() const override { return 8; }
  int setups = 0;
};

PlainFamily* PlainWindow = nullptr;

bool OwnedBy(const QObject* object, const QObject* owner) {
  for (; object; object = object->parent())
    if (object == owner) return true;
  return false;
}

// A window the program keeps in a global pointer and that the main window
// owns once opened (its document area or its own children).
struct OwnedWindow {
  const char* name;
  std::function<void()> open;  // opens it as the program does
  std::function<QWidget*()> pointer;
  std::function<void()> forget;
};

template <class W>
OwnedWindow Owned(const char* name, W*& pointer, std::function<void()> open) {
  return {name, std::move(open), [&pointer]() -> QWidget* { return pointer; }, [&pointer] { pointer = nullptr; }};
}

TEST_F(Dispatcher, AWindowThatWentWithItsMainWindowIsMadeAfresh) {
  // Each window goes when the main window that owns it goes; its pointer
  // must not keep it for the next open, which makes a fresh window in the
  // next main window.
  app::RegisterFamilyWindow("TPlainx", PlainWindow);
  VariantIndex = 0;
  const OwnedWindow windows[] = {
      Owned("family window", PlainWindow, [] { app::OpenFamilyWindow("TPlainx"); }),
      Owned("truth-table scanner", DisLogic1, [] { MainForm->L1Click(); }),
      Owned("self test", SelfWin, [] { CreateSelfWin(MainForm); }),
      Owned("bad-pin dialog", ShowBadPin, [] { CreateShowBadPin(MainForm); }),
  };
  for (const OwnedWindow& w : windows) {
    if (QWidget* earlier = w.pointer()) {  // one an earlier test made elsewhere
      delete earlier;
      w.forget();
    }
  }
  for (int round = 0; round < 2; ++round) {
    MainForm = new TMainForm();
    for (const OwnedWindow& w : windows) {
      w.open();
      ASSERT_NE(w.pointer(), nullptr) << w.name;
      // The first round makes each window; the second makes it again in the
      // new main window instead of handing out the freed one.
      EXPECT_TRUE(OwnedBy(w.pointer(), MainForm)) << w.name << ", round " << round;
    }
    delete MainForm;
    for (const OwnedWindow& w : windows) {
      EXPECT_EQ(w.pointer(), nullptr) << w.name << ", round " << round;
      if (w.pointer()) w.forget();  // freed: nothing may reach it
    }
  }
  app::UnregisterFamilyFactory("TPlainx");
}

}  // namespace
