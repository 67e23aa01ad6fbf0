#pragma once
// A chip model's violations without the pin rules of an unpowered chip
// (pins driven into it, a clock on it): for model tests whose own harness
// drives the pins around the power cycles it makes, where those rules say
// nothing about the procedure under test. End-to-end tests keep them all.
#include <string>
#include <vector>

#include "sim/ChipModel.h"

namespace testsupport {

inline std::vector<std::string> WithoutUnpoweredPinRules(const sim::ChipModel& chip) {
  std::vector<std::string> left;
  for (const std::string& v : chip.violations())
    if (v.find("of the unpowered chip") == std::string::npos && v.find("into the unpowered chip") == std::string::npos)
      left.push_back(v);
  return left;
}

}  // namespace testsupport
