#pragma once
// The set-up of the windows whose rows come from the device-list line and
// its package ("pkg="): supplies to their defaults, the package's image,
// the status line, ground and the two levels. A line without a package
// gets "Bad Package! " once the set-up is through (its operations refuse).
#include <functional>

#include "families/common/Job.h"
#include "families/common/Operation.h"

namespace pic {

struct PackageSetup {
  const char* image = "";  // "" : none loaded
  int gndPin = 0;
  int vccMv = 5000;
  int vppMv = 12000;
  bool badPackage = false;
};

family::Result SetUpOnPackage(family::Job& job, const PackageSetup& setup, const std::function<void()>& more = {});

}  // namespace pic
