#pragma once
// Configuration, fuse and lock locations of the other microcontrollers (EM78, MDT, CR80P ...) (see proto/PartConfig.h).
#include "proto/PartConfig.h"

namespace proto::parts {

inline constexpr std::span<const PartConfig> kOtherMcuParts = {};

}  // namespace proto::parts
