// Recognition of stand-in images by their tag (see ImageTag.h).
#include "sim/ImageTag.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace sim {

std::string ImageFileFromConfig(std::span<const uint8_t> config) {
  const std::string_view prefix(ImageTagPrefix);
  auto it = std::search(config.begin(), config.end(), prefix.begin(), prefix.end(),
                        [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
  if (it == config.end()) return {};
  std::string name;
  for (it += static_cast<std::ptrdiff_t>(prefix.size()); it != config.end(); ++it) {
    const unsigned char c = *it;
    if (!(std::isalnum(c) || c == '_' || c == '-')) break;
    name += static_cast<char>(c);
  }
  return name.empty() ? std::string() : name + ".bit";
}

}  // namespace sim
