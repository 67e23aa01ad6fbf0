// The one test bench for family windows.
#include "support/ProgramBench.h"

#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <map>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/ui/FamilyWindow.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/LoadTest.h"
#include "link/ui/Com.h"
#include "link/Session.h"
#include "sim/Image.h"
#include "support/ForgetProgrammer.h"
#include "support/SimBench.h"
#include "support/StandInImages.h"

namespace testsupport {

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Every registered image's stand-in in a program folder. The files are the
// same for every bench of a model: written once per process into a folder
// of its own and linked into each bench's folder (a test that writes an
// image of its own replaces the link, never the shared file), copied where
// the folders cannot share a file.
void PutStandInImages(const std::string& programDir, ProgrammerModel model) {
  if (!lnk::Traits(model).hasFpga) return;
  static const TempDir shared;
  static std::map<int, std::map<std::string, std::string>> written;  // model: image name -> file
  std::map<std::string, std::string>& files = written[int(model)];
  const std::string source = shared.path() + "/" + std::to_string(int(model));
  for (const std::string& image : sim::RegisteredImages())
    if (!files.count(image)) files[image] = WriteStandInImage(source, model, image);
  const std::filesystem::path folder = std::filesystem::path(programDir) / lnk::Traits(model).imageFolder;
  std::filesystem::create_directories(folder);
  for (const auto& [image, file] : files) {
    const std::filesystem::path to = folder / std::filesystem::path(file).filename();
    std::error_code ec;
    std::filesystem::create_hard_link(file, to, ec);
    if (ec) std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace

Listing ParseListing(const std::string& line) {
  Listing l;
  const size_t comma = line.find(',');
  const std::string head = line.substr(0, comma);
  l.params = comma == std::string::npos ? std::string() : line.substr(comma + 1);
  l.category = head.substr(0, 3);
  const std::string rest = Trim(head.substr(std::min<size_t>(3, head.size())));
  const size_t blank = rest.find(' ');
  l.maker = rest.substr(0, blank);
  l.model = blank == std::string::npos ? std::string() : Trim(rest.substr(blank + 1));
  if (auto parsed = app::ParseParamString(l.params)) {
    l.key = parsed->key;
    l.variant = parsed->variant;
  }
  return l;
}

void ProgramBench::SetUp() {
  lnk::ProgramSession().Reset();
  app::SelectedDevice::ResetToDefaults();
  // A fresh buffer: the main window's FileNew below clears it as it makes
  // the hex window; a hex window some earlier test left keeps its buffer,
  // cleared here.
  if (FileWin) buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
  MainForm = new TMainForm();
  const ProgrammerModel model = lnk::ModelFromName(sim::ModelName(model_));
  dir.write(lnk::Traits(model).deviceList, deviceList_);
  transport = InstallSimProgrammer(dir.path(), model, model_);
  PutStandInImages(dir.path(), model);
  std::string label;
  ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
  board = sim::InstallSocketBoard(p());
  CreateSetting1(nullptr);
  MainForm->FileNew();
  TypeDlg = new TTypeDlg(nullptr);
  ErrorFlag = 0;
  dialogs.onShow = [this](const ShownDialog& d) {
    if (!SuppliesOff()) shownWithSupplyOn.push_back(d.text);
  };
}

void ProgramBench::TearDown() {
  EXPECT_TRUE(shownWithSupplyOn.empty()) << "a dialog showed with a supply on: " << shownWithSupplyOn.front();
  dialogs.onShow = nullptr;
  app::DeleteFamilyWindows();
  delete TypeDlg;
  TypeDlg = nullptr;
  delete Setting1;
  Setting1 = nullptr;
  delete MainForm;
  MainForm = nullptr;
  chip = {};
  ForgetProgrammer();
  lnk::ProgramSession().Reset();
  app::SelectedDevice::ResetToDefaults();
}

sim::SeatedChip ProgramBench::Seat(const std::string& part, sim::SeatOptions options) {
  std::string error;
  chip = sim::ChipCatalog::seat(p(), part, options, &error);
  EXPECT_TRUE(chip) << part << ": " << error;
  return chip;
}

void ProgramBench::Unseat() {
  sim::ChipCatalog::unseat(p());
  chip = {};
}

TFamilyWindow* ProgramBench::Choose(const std::string& listingLine) {
  const Listing l = ParseListing(listingLine);
  for (int i = 0; i < TTypeDlg::kCategoryCount; ++i) {
    if (l.category != TTypeDlg::kCategoryCodes[i]) continue;
    if (TypeDlg->CategoryItem() == i) {
      TypeDlg->Radio1OnClick();  // the category is the dialog's already: list its makers again
    } else {
      TypeDlg->SetCategoryItem(i);
    }
  }
  bool picked = false;
  for (int i = 0; i < TypeDlg->ListBox1->count(); ++i) {
    if (TypeDlg->ListBox1->item(i)->text().toStdString() != l.maker) continue;
    TypeDlg->ListBox1->setCurrentRow(i);
    emit TypeDlg->ListBox1->itemClicked(TypeDlg->ListBox1->item(i));
  }
  for (int i = 0; i < TypeDlg->ListBox2->count() && !picked; ++i) {
    if (TypeDlg->ListBox2->item(i)->text().toStdString() != l.model) continue;
    TypeDlg->ListBox2->setCurrentRow(i);
    emit TypeDlg->ListBox2->itemDoubleClicked(TypeDlg->ListBox2->item(i));
    picked = true;
  }
  EXPECT_TRUE(picked) << "model " << l.model << " of " << l.maker << " not in the list";
  const app::DispatchKey* key = app::FindDispatchKey(l.key);
  if (!picked || !key) return nullptr;
  const app::FamilyFactory* factory = app::FindFamilyFactory(key->windowClass);
  return factory ? (*factory)() : nullptr;
}

void ProgramBench::Select(const std::string& listingLine) {
  const Listing l = ParseListing(listingLine);
  for (int i = 0; i < TTypeDlg::kCategoryCount; ++i)
    if (l.category == TTypeDlg::kCategoryCodes[i]) TypeDlg->SetCategoryItem(i);
  app::SelectedDevice::SetParamString(l.params);
  SelectedModel = l.model;
}

std::string ProgramBench::LoadTest() {
  Unseat();
  TVi3 linkWindow(nullptr, TVi3::NoConnect{});
  Vi3 = &linkWindow;
  LoadTestLastTick = 0;
  linkWindow.Button2Click();
  Vi3 = nullptr;
  return linkWindow.Edit4->text().toStdString();
}

int ProgramBench::Passes() const {
  const std::string text = MainForm && MainForm->Edit1 ? MainForm->Edit1->text().toStdString() : std::string();
  return text.empty() ? 0 : std::stoi(text);
}

bool ProgramBench::SuppliesOff() {
  if (!transport) return true;
  const sim::Supplies& s = p().supplies();
  return s.vccPin == 0 && s.vppPin == 0 && s.vpp2Pin == 0 && s.vppPinBeside == 0;
}

}  // namespace testsupport
