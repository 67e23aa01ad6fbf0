#pragma once
// Configuration and security locations of the programmable logic parts (see proto/PartConfig.h).
#include "proto/PartConfig.h"

namespace proto::parts {

inline constexpr std::span<const PartConfig> kPldParts = {};

}  // namespace proto::parts
