// The buffer's load state (see LoadState.h).
#include "buffer/LoadState.h"

namespace buffer {

std::optional<PartialLoad>& CurrentPartialLoad() {
  static std::optional<PartialLoad> state;
  return state;
}

void SetPartialLoad(std::string file, std::string reason) {
  // One line for the title: the message's line breaks become blanks.
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  CurrentPartialLoad() = PartialLoad{std::move(file), std::move(reason), false};
}

void ClearPartialLoad() { CurrentPartialLoad().reset(); }

std::string DataFileTitle(const std::string& path) {
  const auto& partial = CurrentPartialLoad();
  if (!partial) return path;
  return path + kFailedLoadTitleMark + partial->reason + "]";
}

}  // namespace buffer
