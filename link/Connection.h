#pragma once
// Connection and identification of the programmer, as plain code the
// connection window (TVi3) runs at start-up and on its buttons.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/Models.h"

namespace lnk {

class Transport;

// Makes the transport the connection uses when none is installed yet; the
// program's composition root installs it (the simulator when
// MARLIX_PROGRAMMER names a model, else libusb). `error` receives a text to
// show when the choice had to fall back.
using TransportFactory = std::function<std::unique_ptr<Transport>(std::string* error)>;
void SetTransportFactory(TransportFactory factory);

// The connection sequence: driver check, open, identification by reply
// text, first FPGA image, image information block, safe state. Sets
// the program session's connection, model, identification text and
// information block; failures are
// shown through the dialog seam ("不能打开设备!", "读设备出错!",
// "错误的设备型号!"). `driverLabel` receives the driver-version text.
// Returns 1 when a programmer was found and identified.
int ConnectProgrammer(std::string* driverLabel);

// The driver-version text before the version number.
inline constexpr const char* kDriverVersionText = "USB驱动版本:";

// Asks the programmer for its identification again: its first 16
// characters, or nothing when no 64-byte reply came. The model is kept.
std::optional<std::string> ReadIdentityText();

// The system version shown by the connection window: kernel name and release.
std::string SystemVersionText();

}  // namespace lnk
