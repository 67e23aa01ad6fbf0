#pragma once
// The Philips P89C5x window (key "PHI89C51"): P89C51Uxx to P89C58Uxx, P89C51RA+
// to RD+, P89C51RA2 to RD2 at 12 V, with status byte, boot vector, security
// bits and the initialise step.
#include "families/mcs51/ui/PhilipsWindow.h"

class TPhi89c5x : public TPhilips51Window {
  Q_OBJECT
 public:
  explicit TPhi89c5x(QWidget* owner = nullptr);
  ~TPhi89c5x() override;

  // The set-up, then "写配置 " of Auto ticked for the rows with a status
  // byte and boot vector and cleared for the others (the row decides, not
  // the box's last state).
  void SetupDevice() override;
};

extern TPhi89c5x* Phi89c5x;
