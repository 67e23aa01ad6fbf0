#pragma once
// Connection and identification of the programmer, as plain code the
// connection window (TVi3) runs at start-up and on its buttons.
#include <optional>
#include <string>

#include "link/Models.h"

namespace lnk {

// The connection sequence: driver check, open, identification by reply
// text, first FPGA image, image information block, safe state. Sets
// TVi3::Connected, TVi3::Model, IdTextBuffer and FpgaInfoBlock; failures are
// shown through the dialog seam ("不能打开设备!", "读设备出错!",
// "错误的设备型号!"). `driverLabel` receives the driver-version text.
// Returns 1 when a programmer was found and identified.
int ConnectProgrammer(std::string* driverLabel);

// Asks the programmer for its identification again: its first 16
// characters, or nothing when no 64-byte reply came. The model is kept.
std::optional<std::string> ReadIdentityText();

// The system version shown by the connection window: kernel name and release.
std::string SystemVersionText();

}  // namespace lnk
