#pragma once
// Read-backs of configuration, fuse, lock and security locations through
// the part's row of the one table (proto/PartConfigs.h): a window compares
// only the bits the part implements, whatever its other bits read as.
#include <cstdint>
#include <string_view>

#include "families/common/Job.h"
#include "proto/PartConfig.h"

namespace family {

// The table's row for the part the window was set up for (nullptr: the
// part has none).
const proto::PartConfig* PartConfigOf(const Selection& selection);
// Its location `name` (nullptr: the part has no row, or no such location).
const proto::ConfigLocation* ConfigLocationOf(const Selection& selection, std::string_view name);
// The row when the part's configuration is read back: nullptr when the part
// has no row or its row gives the reason nothing is read back (the window
// writes, reads nothing back and says so: kConfigurationUnreadText).
const proto::PartConfig* ReadBackRowOf(const Selection& selection);

// End the operation with kConfigurationNotTakenText (a configuration word,
// fuse or option) or kProtectionNotTakenText (a lock or security location)
// unless the implemented bits of `where` read back as written.
void CheckConfigurationTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where);
void CheckProtectionTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where);

}  // namespace family
