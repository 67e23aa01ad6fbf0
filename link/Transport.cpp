// The program's current transport (its link session's) and the driver check.
#include "link/Transport.h"

#include <cstdio>

#include "link/LinkTexts.h"
#include "link/Session.h"
#include "link/UsbTransport.h"
#include "platform/Messages.h"

namespace lnk {

Transport* CurrentTransport() { return ProgramSession().transport; }

Transport* SetCurrentTransport(Transport* t) {
  Session& s = ProgramSession();
  Transport* previous = s.transport;
  s.transport = t;
  return previous;
}

void InstallTransport(std::unique_ptr<Transport> t) {
  Session& s = ProgramSession();
  s.transport = t.get();
  s.ownedTransport = std::move(t);  // the previous owned one goes after the switch
}

}  // namespace lnk

int& UsbDriverVersion = lnk::ProgramSession().usbDriverVersion;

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
