#pragma once
// Read-backs of configuration, fuse, lock and security locations through
// the part's row of the one table (proto/PartConfigs.h): a window compares
// only the bits the part implements, whatever its other bits read as.
#include <cstdint>
#include <optional>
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

// A location of the bits a window itself writes there (what it compares
// for a part the table has no row for).
constexpr proto::ConfigLocation WindowBits(std::string_view name, proto::ConfigKind kind, uint32_t cellMask,
                                           uint32_t bits) {
  return {.name = name, .kind = kind, .cellMask = cellMask, .implemented = bits, .otherBits = cellMask,
          .shipped = cellMask};
}

// The location `name` a window reads back for a part: the part's row's.
// For a part the table has no row for (a device list's model the
// catalogue does not know), `own`: the bits the window itself writes there.
// std::nullopt where the part's row reads nothing back (no public document
// gives its layout) or the part has no such location.
std::optional<proto::ConfigLocation> LocationToReadBack(const proto::PartConfig* part, std::string_view name,
                                                        const proto::ConfigLocation& own);
inline std::optional<proto::ConfigLocation> LocationToReadBack(const Selection& selection, std::string_view name,
                                                               const proto::ConfigLocation& own) {
  return LocationToReadBack(PartConfigOf(selection), name, own);
}

// The read-back of location `name` of the selected part through the one
// compare below, configuration or protection by the location's kind: a
// part the table has no row for compares `ownBits` of `cellMask` (the
// window's own, as `ownKind`); nothing is compared where the part's row
// reads nothing back or has no such location.
void CheckLocationTaken(const Selection& selection, std::string_view name, uint32_t read, uint32_t written,
                        uint32_t cellMask, uint32_t ownBits, proto::ConfigKind ownKind = proto::ConfigKind::Config);

// End the operation with kConfigurationNotTakenText (a configuration word,
// fuse or option) or kProtectionNotTakenText (a lock or security location)
// unless the implemented bits of `where` read back as written.
void CheckConfigurationTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where);
void CheckProtectionTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where);

}  // namespace family
