#pragma once
// The device selection dialog "选择厂家/型号": category, manufacturer and
// model from the programmer model's device list, a search box, confirm, and
// the code read of an EPROM/EEPROM in the socket. Confirming records the
// selected device (the static fields of app::SelectedDevice, reached here as
// TTypeDlg::ParamString etc.) and runs the dispatcher OpenDeviceForm.
//
// Created once at start-up and never destroyed; closing only hides it and
// closes the device list.
#include <QDialog>
#include <string>

#include "app/DeviceList.h"
#include "app/SelectedDevice.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TTypeDlg : public QDialog, public app::SelectedDevice {
  Q_OBJECT
 public:
  explicit TTypeDlg(QWidget* owner = nullptr);
  ~TTypeDlg() override;

  // Categories of the radio group: captions and three-letter codes.
  static constexpr int kCategoryCount = 7;
  static const char* const kCategoryCaptions[kCategoryCount];
  static const char* const kCategoryCodes[kCategoryCount];

  // The start-up steps that end with this dialog: empty buffer window,
  // settings file (with the remembered data file), show, manufacturer
  // list, device caption of the main window.
  void FinishStartUp();
  // Shows the dialog raised over the other windows and active.
  void ShowInFront();

  // Device list.
  bool OpenDeviceList();
  void FillManufacturers();
  void FillModels();
  bool DeviceLineMatchesSearch(const std::string& line) const;
  // Name of the list file of the connected programmer model.
  static std::string ListFileName();

  // Handlers.
  void Radio1OnClick();          // category changed
  void ListBox1KeyUp();          // manufacturer list: key released
  void ListBox1MouseUp();        // manufacturer list: mouse released
  void OnChange2();              // search text changed
  void OKBtnClick();             // confirm (OK, double click on a model)
  // Code read "自动探测厂家代码": true when a code was read (shown in
  // Edit1); false when nothing was switched on or nothing answered (told).
  bool MFRClick();
  void FormClose();              // close the list, hide

  // The dispatcher: parses ParamString, opens the family window of its key
  // and sets the adapter label of the main window.
  // True when a window opened and took the row.
  static bool OpenDeviceForm();

  // Category item of RadioGroup1 (-1 when none); setting a different item
  // runs Radio1OnClick like a click does.
  int CategoryItem() const;
  void SetCategoryItem(int item);

  // Controls.
  QGroupBox* RadioGroup1 = nullptr;     // "类别"
  QButtonGroup* RadioButtons = nullptr;
  QLabel* Label1 = nullptr;             // "制造厂家："
  QListWidget* ListBox1 = nullptr;      // manufacturers
  QLabel* Label2 = nullptr;             // "器件型号："
  QListWidget* ListBox2 = nullptr;      // models
  QLabel* Label3 = nullptr;             // "查找:"
  QLineEdit* Edit2 = nullptr;           // search text
  QPushButton* OKBtn = nullptr;         // "确 定"
  QPushButton* MFR = nullptr;           // "自动探测厂家代码"
  QLineEdit* Edit1 = nullptr;           // code box

  // The open device list (none until the first scan needs it).
  app::DeviceListFile ListFile;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const std::vector<std::string>& ScanLines();
};

extern TTypeDlg* TypeDlg;
