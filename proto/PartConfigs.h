#pragma once
// The whole table of configuration locations (proto/PartConfig.h), one
// header per family under proto/parts/.
#include <initializer_list>

#include "proto/PartConfig.h"
#include "proto/parts/AvrParts.h"
#include "proto/parts/Mcs51Parts.h"
#include "proto/parts/OtherMcuParts.h"
#include "proto/parts/PicParts.h"
#include "proto/parts/PldParts.h"

namespace proto {

// The row of the part a device list's model names (nullptr: none).
inline const PartConfig* FindPartConfig(std::string_view model) {
  for (std::span<const PartConfig> family : std::initializer_list<std::span<const PartConfig>>{
           parts::kPicParts, parts::kAvrParts, parts::kMcs51Parts, parts::kOtherMcuParts, parts::kPldParts})
    for (const PartConfig& p : family)
      if (SamePartName(model, p.part)) return &p;
  return nullptr;
}

}  // namespace proto
