#pragma once
// Configuration, fuse and lock locations of the AVR parts (see proto/PartConfig.h).
#include "proto/PartConfig.h"

namespace proto::parts {

inline constexpr std::span<const PartConfig> kAvrParts = {};

}  // namespace proto::parts
