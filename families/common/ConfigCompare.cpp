// Read-backs through the part's row of the configuration table.
#include "families/common/ConfigCompare.h"

#include "families/common/Operation.h"
#include "proto/PartConfigs.h"

namespace family {

const proto::PartConfig* PartConfigOf(const Selection& selection) { return proto::FindPartConfig(selection.model); }

const proto::ConfigLocation* ConfigLocationOf(const Selection& selection, std::string_view name) {
  const proto::PartConfig* part = PartConfigOf(selection);
  return part ? part->Find(name) : nullptr;
}

const proto::PartConfig* ReadBackRowOf(const Selection& selection) {
  const proto::PartConfig* part = PartConfigOf(selection);
  return part && part->unread.empty() ? part : nullptr;
}

void CheckConfigurationTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where) {
  CheckConfigurationTaken(read, written, where.implemented);
}

void CheckProtectionTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where) {
  CheckProtectionTaken(read, written, where.implemented);
}

}  // namespace family
