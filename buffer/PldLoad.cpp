#include "buffer/PldLoad.h"

#include "platform/Dialogs.h"

namespace buffer {

// TODO: provided by the JEDEC and SVF windows when they land
bool LoadJedecFile(const std::string&) {
  platform::ShowMessageBox("JEDEC files: not supported yet");
  return false;
}

// TODO: provided by the JEDEC and SVF windows when they land
bool LoadSvfFile(const std::string&) {
  platform::ShowMessageBox("SVF files: not supported yet");
  return false;
}

// TODO: provided by the JEDEC and SVF windows when they land
bool SaveJedecFile(const std::string&) {
  platform::ShowMessageBox("JEDEC files: not supported yet");
  return false;
}

}  // namespace buffer
