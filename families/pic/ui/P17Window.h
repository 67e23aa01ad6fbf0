#pragma once
// The PIC17C4x window over its profile (families/pic/P17Profile.h), with
// the control and handler names of its form; the eight configuration boxes
// kept in the ".c48" file beside the data file.
#include "families/common/HexRecords.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/pic/P17Engine.h"

class QCheckBox;
class QLabel;

class TP17c4x : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TP17c4x(QWidget* owner = nullptr);
  ~TP17c4x() override;

  void SetupDevice() override;
  const pic::P17Row& Row() const { return RowAs<pic::P17Row>(); }

  void BlankClick() { Run(family::op::Blank); }
  void WriteClick() { Run(family::op::Write); }
  void ReadToFileClick() { Run(family::op::Read); }
  void VerifyClick() { Run(family::op::Verify); }
  void RdConfigClick() { Run(family::op::ReadConfig); }
  void WtConfigClick() { Run(family::op::WriteConfig); }
  void Button1Click() { RunAutoChain(); }

  // CheckBox1 .. CheckBox8.
  QCheckBox* Box(int n) const;
  QLabel* Image1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The boxes of bits the part lacks disabled (the set-up's "disabledBoxes").
  void AfterJob(const family::Options& options) override;
  // The configuration word of a HEX file (FE00h, bytes 1FC00h-1FC01h)
  // goes into the boxes; what the window cannot take is named.
  family::HexRecordsPlan HexRecords() const override;
  std::string TakeFromHex(const family::HexBytes& file) override;

 private:
  // The word the boxes make: a ticked box's bit 0, every other bit 1.
  uint16_t BoxesWord() const;
  family::HexTakes takes_;  // of the last HEX file
};

extern TP17c4x* P17c4x;
