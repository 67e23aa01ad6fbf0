// The program's choice of transport.
#include "app/ui/TransportChoice.h"

#include <cstdlib>

#include "link/Connection.h"
#include "link/UsbTransport.h"
#include "platform/Messages.h"
#include "sim/ChipCatalog.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"

namespace app {

namespace {

// The chip the simulated programmer's spec names, until start-up is over.
struct PendingChip {
  sim::Programmer* programmer = nullptr;
  std::string part;
};
PendingChip& Pending() {
  static PendingChip pending;
  return pending;
}

}  // namespace

std::unique_ptr<lnk::Transport> CreateTransportFromSpec(const std::string& spec, std::string* error, bool seatLater) {
  const std::string prefix = "sim:";
  if (spec.compare(0, prefix.size(), prefix) == 0) {
    // The simulated programmer with its socket board, and the chip named
    // by ",chip=<part>" seated where its window expects it (now, or when
    // start-up is over).
    std::string part;
    if (auto t = sim::CreateSimTransportFromSpec(spec.substr(prefix.size()), error, seatLater ? &part : nullptr)) {
      if (seatLater) Pending() = {&t->programmer(), part};
      return t;
    }
    if (error) *error += kUsingUsbText;
  }
  return std::make_unique<lnk::UsbTransport>();
}

std::unique_ptr<lnk::Transport> CreateTransportFromEnvironment(std::string* error) {
  const char* value = std::getenv("MARLIX_PROGRAMMER");
  return CreateTransportFromSpec(value ? value : "", error, true);
}

void InstallTransportChoice() {
  lnk::SetTransportFactory([](std::string* error) { return CreateTransportFromEnvironment(error); });
}

void SeatNamedChip() {
  PendingChip pending = Pending();
  Pending() = {};
  if (!pending.programmer || pending.part.empty()) return;
  std::string error;
  if (!sim::ChipCatalog::seat(*pending.programmer, pending.part, {}, &error)) platform::ShowMessageBox(error);
}

}  // namespace app
