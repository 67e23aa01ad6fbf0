// Observers of Intel HEX loads.
#include "buffer/HexLoadHooks.h"

#include <vector>

namespace buffer {
namespace {

std::vector<HexLoadObserver>& Observers() {
  static std::vector<HexLoadObserver> observers;
  return observers;
}

}  // namespace

void AddHexLoadObserver(HexLoadObserver observer) {
  if (observer) Observers().push_back(std::move(observer));
}

void NotifyHexLoaded(std::string_view text, uint32_t loadStart) {
  for (const auto& o : Observers()) o(text, loadStart);
}

}  // namespace buffer
