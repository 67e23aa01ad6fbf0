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

std::optional<proto::ConfigLocation> LocationToReadBack(const proto::PartConfig* part, std::string_view name,
                                                        const proto::ConfigLocation& own) {
  if (part == nullptr) return own;
  if (!part->unread.empty()) return std::nullopt;
  if (const proto::ConfigLocation* l = part->Find(name)) return *l;
  return std::nullopt;
}

void CheckLocationTaken(const Selection& selection, std::string_view name, uint32_t read, uint32_t written,
                        uint32_t cellMask, uint32_t ownBits, proto::ConfigKind ownKind) {
  const auto where = LocationToReadBack(selection, name, WindowBits(name, ownKind, cellMask, ownBits));
  if (!where) return;
  if (where->kind == proto::ConfigKind::Lock) CheckProtectionTaken(read, written, *where);
  else CheckConfigurationTaken(read, written, *where);
}

void CheckConfigurationTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where) {
  CheckConfigurationTaken(read, written, where.implemented);
}

void CheckProtectionTaken(uint32_t read, uint32_t written, const proto::ConfigLocation& where) {
  CheckProtectionTaken(read, written, where.implemented);
}

}  // namespace family
