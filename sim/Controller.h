#pragma once
// The controller side of the simulated programmer, on top of the firmware
// core: the model's rules for pin selections (bit 7 of the Vpp, Vcc and GND
// registers, pseudo ground pins), what a socket pin reads (supply and ground
// drivers, the image's pin drivers unless scan mode is on, the pull), the
// FPGA configuration outcome and the recognition of stand-in images.
// Plain C++, no Qt.
#include <cstdint>

namespace sim {

class Programmer;

// Settings a test can change on one programmer (Programmer::controller()).
struct ControllerOptions {
  bool configFails = false;   // a configuration does not take ("done" answers 0)
  bool eraseStatus = false;   // information block byte 2 bit 1: status during long erase waits
};

// Installs the controller model on a new programmer (its constructor calls it).
void InstallController(Programmer& p);

// The level socket pin `pin` reads when no chip drives it: 0 when a ground
// driver holds it, 1 when a supply with a level above 0 is switched onto it,
// else the image's pin driver (not in scan mode), else the pull.
int ResolvePinLevel(Programmer& p, int pin);

// True while FPGA scan mode is on (FpgaScanMode written FFh).
bool ScanMode(const Programmer& p);
// True while the socket pins are pulled up (controller register, or the
// base image's pull register on Werl, Xafo and Quib).
bool PulledUp(const Programmer& p);

}  // namespace sim
