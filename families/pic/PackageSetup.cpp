// The set-up of the package-driven windows.
#include "families/pic/PackageSetup.h"

#include "families/pic/Pic30Texts.h"

namespace pic {

family::Result SetUpOnPackage(family::Job& job, const PackageSetup& s, const std::function<void()>& more) {
  family::Result result = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    if (*s.image) job.link.LoadFpgaImage(s.image);
    job.link.SetVppPin(0);
    job.report.Status(job.link.Connected() ? "" : text30::kNotConnected);
    job.link.SetGndPin(s.gndPin);
    job.link.SetVccMillivolts(s.vccMv);
    job.link.SetVppMillivolts(s.vppMv);
    job.link.FlushQueue();
    if (more) more();
  });
  if (result.outcome == family::Outcome::Done && s.badPackage) result.message = text30::kBadPackage;
  return result;
}

}  // namespace pic
