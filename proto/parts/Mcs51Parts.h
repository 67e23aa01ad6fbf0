#pragma once
// Configuration, fuse and lock locations of the 8051 parts (see proto/PartConfig.h).
#include "proto/PartConfig.h"

namespace proto::parts {

inline constexpr std::span<const PartConfig> kMcs51Parts = {};

}  // namespace proto::parts
