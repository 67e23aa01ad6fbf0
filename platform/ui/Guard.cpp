// Handler guard: failures are shown, never thrown into the event loop.
#include "platform/ui/Guard.h"

#include <exception>

#include <QString>

#include "platform/ui/Dialogs.h"

namespace platform {

bool RunHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    ShowMessage(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowMessage(QString::fromUtf8(kUnknownFailureText));
  }
  return false;
}

}  // namespace platform
