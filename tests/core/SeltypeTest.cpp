// The selection dialog with the main window: walking category ->
// manufacturer -> model, confirming, the single-click case of "读写器件",
// the hidden list copies, the search box and a missing device list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <fstream>
#include <sstream>

#include "families/common/ui/FamilyWindow.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "platform/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

std::string FixtureList() {
  std::ifstream in(std::string(MARLIX_TEST_DATA) + "/devlist/devicedrux.lst", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CountingFamily : public TFamilyWindow {
 public:
  using TFamilyWindow::TFamilyWindow;
  void SetupDevice() override {
    ++setups;
    params.push_back(TTypeDlg::ParamString);
  }
  int VariantRowCount() const override { return 16; }
  int setups = 0;
  std::vector<std::string> params;
};

CountingFamily* P27x = nullptr;
CountingFamily* At89c5x = nullptr;

std::vector<std::string> Items(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

std::vector<std::string> Items(QComboBox* combo) {
  std::vector<std::string> out;
  for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
  return out;
}

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    app::SelectedDevice::ResetToDefaults();
    // The factories found are put back after the test, so that a later
    // test in this process still opens the program's own windows.
    for (const char* cls : {"TP27x", "TAt89c5x"})
      if (const app::FamilyFactory* f = app::FindFamilyFactory(cls)) saved_[cls] = *f;
    // Factories only: the program's deleters stay, so a later test's
    // DeleteFamilyWindows still deletes the program's windows.
    Stand("TP27x", P27x);
    Stand("TAt89c5x", At89c5x);
    MainForm = new TMainForm();  // sets the program directory from the working directory
    dir.write("devicedrux.lst", FixtureList());
    platform::SetProgramDir(dir.path());
    TypeDlg = new TTypeDlg(nullptr);
  }
  void TearDown() override {
    // Family windows first: they sit in the main window's document area.
    app::UnregisterFamilyFactory("TP27x");
    app::UnregisterFamilyFactory("TAt89c5x");
    for (const auto& [cls, factory] : saved_) app::RegisterFamilyFactory(cls, factory);
    delete P27x;
    P27x = nullptr;
    delete At89c5x;
    At89c5x = nullptr;
    delete TypeDlg;
    TypeDlg = nullptr;
    delete MainForm;
    MainForm = nullptr;
    app::SelectedDevice::ResetToDefaults();
  }
  static void Stand(const char* cls, CountingFamily*& pointer) {
    app::RegisterFamilyFactory(cls, [&pointer]() -> TFamilyWindow* {
      if (!pointer) pointer = new CountingFamily(nullptr);
      return pointer;
    });
  }
  void ClickManufacturer(int row) {
    TypeDlg->ListBox1->setCurrentRow(row);
    emit TypeDlg->ListBox1->itemClicked(TypeDlg->ListBox1->item(row));
  }
  void DoubleClickModel(int row) {
    TypeDlg->ListBox2->setCurrentRow(row);
    emit TypeDlg->ListBox2->itemDoubleClicked(TypeDlg->ListBox2->item(row));
  }
  testsupport::TempDir dir;
  std::map<std::string, app::FamilyFactory> saved_;
  testsupport::ScriptedDialogs dialogs;
};

TEST_F(Selection, CategoryManufacturerDoubleClickConfirmsAndDispatches) {
  TypeDlg->FillManufacturers();
  EXPECT_EQ(Items(TypeDlg->ListBox1), (std::vector<std::string>{"ATMEL", "PHILIPS", "WINBOND"}));
  TypeDlg->SetCategoryItem(0);  // "紫外擦除存储器"
  EXPECT_EQ(TTypeDlg::CategoryCode, "EPR");
  EXPECT_EQ(Items(TypeDlg->ListBox1), (std::vector<std::string>{"ATMEL", "INTEL", "ST"}));
  EXPECT_EQ(Items(MainForm->ComboBox1), Items(TypeDlg->ListBox1));  // hidden copy
  EXPECT_EQ(Items(TypeDlg->ListBox2), (std::vector<std::string>{"AT27C256", "AT27C256 NOPARAM", "AT27C512R"}));
  EXPECT_EQ(Items(MainForm->ListBox1), Items(TypeDlg->ListBox2));

  ClickManufacturer(1);
  EXPECT_EQ(TTypeDlg::Manufacturer, "INTEL");
  EXPECT_EQ(MainForm->ComboBox1->currentText().toStdString(), "INTEL");
  EXPECT_EQ(Items(TypeDlg->ListBox2), (std::vector<std::string>{"2764A (DIP28)"}));
  // Browsing does not change the selected device.
  EXPECT_EQ(TTypeDlg::ParamString, "P89C51 1");

  ClickManufacturer(0);
  TypeDlg->show();
  DoubleClickModel(2);
  EXPECT_EQ(TTypeDlg::ParamString, "P27 5 #1E 0D 00 00 adp=ZUB-UNIV-44P");
  EXPECT_EQ(TTypeDlg::DeviceName, "ATMEL: AT27C512R");
  EXPECT_EQ(SelectedModel, "AT27C512R");
  EXPECT_EQ(MainForm->ModelName, "AT27C512R");
  EXPECT_EQ(TTypeDlg::ModelIndex, 2);
  EXPECT_EQ(TTypeDlg::ManufacturerIndex, 0);
  EXPECT_EQ(MainForm->StatusPanel(2)->text().toStdString(), "ATMEL");
  EXPECT_EQ(MainForm->StatusPanel(3)->text().toStdString(), "AT27C512R");
  EXPECT_EQ(MainForm->Label2->text().toStdString(), "型号：   ATMEL: AT27C512R");
  EXPECT_EQ(MainForm->ListBox1->currentRow(), 2);
  EXPECT_FALSE(TypeDlg->isVisible());
  // The dispatcher ran: the window of "P27", its variant and signature, the label.
  ASSERT_NE(P27x, nullptr);
  EXPECT_EQ(P27x->setups, 1);
  EXPECT_EQ(VariantIndex, 5);
  EXPECT_EQ(ExpectedSignature, (std::array<std::uint8_t, 4>{0x1E, 0x0D, 0, 0}));
  EXPECT_EQ(MainForm->Label4->text().toStdString(), "ZUB-UNIV-44P");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Selection, SingleClickIsNotTakenByProg) {
  TypeDlg->SetCategoryItem(0);
  DoubleClickModel(0);  // AT27C256, "P27 3 vcc=5000"
  ASSERT_NE(P27x, nullptr);
  EXPECT_EQ(P27x->setups, 1);
  TypeDlg->ListBox2->setCurrentRow(2);  // only clicked
  MainForm->ProgClick();
  EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"必需双击鼠标才能改变型号"}));
  EXPECT_EQ(P27x->setups, 2);
  EXPECT_EQ(P27x->params.back(), "P27 3 vcc=5000");  // the device confirmed before
  EXPECT_EQ(TTypeDlg::DeviceName, "ATMEL: AT27C256");
  MainForm->ProgClick();
  EXPECT_EQ(dialogs.shown.size(), 1u);  // shown once
  EXPECT_EQ(P27x->setups, 3);
}

TEST_F(Selection, ModelsThatCannotBeConfirmed) {
  TypeDlg->FillManufacturers();  // MPU, ATMEL
  ASSERT_EQ(Items(TypeDlg->ListBox2),
            (std::vector<std::string>{"AT89C51", "AT89C52", "-AT89C55 (old)", "AT89S51"}));
  DoubleClickModel(2);  // "-" model: nothing happens
  EXPECT_EQ(TTypeDlg::DeviceName, "");
  EXPECT_EQ(TTypeDlg::ParamString, "P89C51 1");
  EXPECT_EQ(At89c5x, nullptr);
  // A line without "," gets "---": confirmed, but the dispatcher opens nothing.
  TypeDlg->SetCategoryItem(0);
  DoubleClickModel(1);
  EXPECT_EQ(TTypeDlg::ParamString, "---");
  EXPECT_EQ(TTypeDlg::DeviceName, "ATMEL: AT27C256 NOPARAM");
  EXPECT_EQ(P27x, nullptr);
  EXPECT_EQ(MainForm->Label4->text().toStdString(), "");
  // The refused row is no chosen model in the status bar.
  EXPECT_EQ(MainForm->StatusPanel(3)->text().toStdString(), "");
  EXPECT_EQ(MainForm->Label2->text().toStdString(), "型号：");
  // OK with no model selected does nothing.
  TypeDlg->Edit2->setText("no such chip");
  EXPECT_EQ(TypeDlg->ListBox1->count(), 0);
  EXPECT_EQ(TypeDlg->ListBox2->count(), 0);
  TypeDlg->OKBtnClick();
  EXPECT_EQ(TTypeDlg::ParamString, "---");
}

TEST_F(Selection, RememberedManufacturerMissingFromNewCategory) {
  TypeDlg->FillManufacturers();
  EXPECT_EQ(TTypeDlg::Manufacturer, "ATMEL");
  TypeDlg->SetCategoryItem(1);  // "电擦除存储器": no ATMEL
  EXPECT_EQ(TTypeDlg::CategoryCode, "EEP");
  EXPECT_EQ(TTypeDlg::Manufacturer, "XICOR");
  EXPECT_EQ(TypeDlg->ListBox1->currentRow(), 0);
  EXPECT_EQ(Items(TypeDlg->ListBox2), (std::vector<std::string>{"X28C256"}));
}

TEST_F(Selection, SearchBoxNarrowsManufacturersAndModels) {
  TypeDlg->SetCategoryItem(0);
  TypeDlg->Edit2->setText("m27c");
  EXPECT_EQ(Items(TypeDlg->ListBox1), (std::vector<std::string>{"ST"}));
  EXPECT_EQ(TTypeDlg::Manufacturer, "ST");
  EXPECT_EQ(Items(TypeDlg->ListBox2), (std::vector<std::string>{"M27C512", "M27C1001"}));
  TypeDlg->Edit2->setText("vcc=5000");  // parameters are never searched
  EXPECT_EQ(TypeDlg->ListBox1->count(), 0);
  TypeDlg->Edit2->setText("");
  EXPECT_EQ(TypeDlg->ListBox1->count(), 3);
  // Every keystroke above scanned the list several times; it was read once.
  EXPECT_EQ(TypeDlg->ListFile.Reads(), 1u);
}

TEST_F(Selection, HiddenListConfirmsAsOkDoes) {
  TypeDlg->SetCategoryItem(0);
  MainForm->ListBox1->setCurrentRow(0);
  MainForm->List1KeyDown(Qt::Key_Return);
  EXPECT_EQ(TTypeDlg::ParamString, "P27 3 vcc=5000");
  ASSERT_NE(P27x, nullptr);
  EXPECT_EQ(P27x->setups, 1);
  MainForm->ComboBox1->setCurrentIndex(1);
  MainForm->ComboBox1Change();
  EXPECT_EQ(TTypeDlg::Manufacturer, "INTEL");
  EXPECT_EQ(Items(MainForm->ListBox1), (std::vector<std::string>{"2764A (DIP28)"}));
  MainForm->List1OnDbClick();  // selection of the hidden list: row 0
  EXPECT_EQ(TTypeDlg::ParamString, "P27 1 #89 08 00 00");
  EXPECT_EQ(P27x->setups, 2);
}

TEST_F(Selection, MissingListLeavesTheListsAsTheyWere) {
  TypeDlg->SetCategoryItem(0);
  auto makers = Items(TypeDlg->ListBox1);
  auto models = Items(TypeDlg->ListBox2);
  ASSERT_FALSE(makers.empty());
  TypeDlg->FormClose();  // closes the list
  std::remove((dir.path() + "/devicedrux.lst").c_str());
  TypeDlg->SetCategoryItem(1);
  TypeDlg->Edit2->setText("x");
  const std::string missing = "缺.LST文件!\n" + dir.path() + "/devicedrux.lst";  // names the file looked for
  EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{missing, missing, missing}));
  EXPECT_EQ(Items(TypeDlg->ListBox1), makers);
  EXPECT_EQ(Items(TypeDlg->ListBox2), models);
}

TEST_F(Selection, ManufacturerBeyondTheCapIsToldNotDropped) {
  std::string list;
  for (int i = 0; i < 502; ++i) list += "MPU BIG M" + std::to_string(i) + ",P89C51 " + std::to_string(i) + "\n";
  dir.write("devicedrux.lst", list);
  TypeDlg->FillManufacturers();
  ASSERT_EQ(TypeDlg->ListBox2->count(), 501);
  EXPECT_EQ(DeviceParams.size(), 500u);
  std::string last = TypeDlg->ListBox2->item(500)->text().toStdString();
  EXPECT_EQ(last.front(), '-');
  EXPECT_NE(last.find('2'), std::string::npos);
  DoubleClickModel(500);  // the notice cannot be confirmed
  EXPECT_EQ(TTypeDlg::DeviceName, "");
  DoubleClickModel(499);
  EXPECT_EQ(TTypeDlg::ParamString, "P89C51 499");
}

TEST_F(Selection, IdOnlyForMemories) {
  TypeDlg->FillManufacturers();  // category item 2
  MainForm->IDClick();
  EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"只有EPROM和EEPROM(27xxx,28xxx,29xxx)可以探测！！！"}));
}

}  // namespace

namespace {

TEST_F(Selection, StartUpEndsWithTheDialogShownAndFilled) {
  TypeDlg->FinishStartUp();
  EXPECT_TRUE(TypeDlg->isVisible());
  EXPECT_EQ(TypeDlg->CategoryItem(), 2);
  EXPECT_EQ(TTypeDlg::CategoryCode, "MPU");
  EXPECT_EQ(TTypeDlg::ParamString, "P89C51 1");
  EXPECT_EQ(Items(TypeDlg->ListBox1), (std::vector<std::string>{"ATMEL", "PHILIPS", "WINBOND"}));
  EXPECT_EQ(TypeDlg->ListBox2->count(), 4);
  EXPECT_EQ(MainForm->Label2->text().toStdString(), "型号:");
  EXPECT_EQ(TypeDlg->pos(), MainForm->pos() + QPoint(100, 120));
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
