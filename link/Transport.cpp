// The process-wide current transport and its choice from the environment.
#include "link/Transport.h"

#include <cstdio>
#include <cstdlib>

#include "link/UsbTransport.h"
#include "platform/Dialogs.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"

namespace lnk {

namespace {
Transport* current = nullptr;
std::unique_ptr<Transport>& Owned() {
  static std::unique_ptr<Transport> owned;
  return owned;
}
}  // namespace

Transport* CurrentTransport() { return current; }

Transport* SetCurrentTransport(Transport* t) {
  Transport* previous = current;
  current = t;
  return previous;
}

void InstallTransport(std::unique_ptr<Transport> t) {
  current = t.get();
  Owned() = std::move(t);  // the previous owned one goes after the switch
}

std::unique_ptr<Transport> CreateTransportFromSpec(const std::string& spec, std::string* error) {
  const std::string prefix = "sim:";
  if (spec.compare(0, prefix.size(), prefix) == 0) {
    const std::string name = spec.substr(prefix.size());
    if (auto model = sim::ModelFromName(name)) {
      // The program on the simulator gets the socket's electrical model
      // too, so the start-up checks find a sound board.
      auto t = std::make_unique<sim::SimTransport>(*model);
      sim::InstallSocketBoard(t->programmer());
      return t;
    }
    if (error)
      *error = "MARLIX_PROGRAMMER: no simulated model \"" + name +
               "\" (Wux, Werl, Xafo, Yomi, Zeph, Quib, Drux, Sarn, Pelt); using USB";
  }
  return std::make_unique<UsbTransport>();
}

std::unique_ptr<Transport> CreateTransportFromEnvironment(std::string* error) {
  const char* value = std::getenv("MARLIX_PROGRAMMER");
  return CreateTransportFromSpec(value ? value : "", error);
}

}  // namespace lnk

int UsbDriverVersion = 0;

int CheckUsbDriver() {
  lnk::Transport* t = lnk::CurrentTransport();
  if (!t) return 1;
  const int status = t->checkDriver();
  UsbDriverVersion = 0;
  const std::string v = t->driverVersion();
  int major = 0, minor = 0, micro = 0;
  if (std::sscanf(v.c_str(), "%d.%d.%d", &major, &minor, &micro) >= 2)
    UsbDriverVersion = major * 10000 + minor * 100 + micro;
  return status;
}

int OpenProgrammer() {
  lnk::Transport* t = lnk::CurrentTransport();
  return t && t->open() ? 1 : 0;
}

void InstallUsbDriver() { platform::ShowMessageBox(std::string(lnk::kDriverHelpText)); }
