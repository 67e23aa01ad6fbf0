// The write-and-read-back step (see ReadBack.h).
#include "families/common/ReadBack.h"

#include <cstdio>

#include "families/common/ConfigCompare.h"
#include "families/common/Operation.h"

namespace family {

std::string CellNotTakenText(const WrittenCell& cell, uint32_t written, uint32_t read) {
  char text[160];
  std::snprintf(text, sizeof text, "%s (%.*s: 写入=%02X, 读出=%02X)", kConfigurationNotTakenText,
                int(cell.location.size()), cell.location.data(), unsigned(written), unsigned(read));
  return text;
}

uint32_t ComparedBits(const Selection& selection, const WrittenCell& cell) {
  const proto::PartConfig* part = PartConfigOf(selection);
  if (part == nullptr) return cell.cellMask;
  if (const proto::ConfigLocation* l = part->Find(cell.location)) return l->implemented & cell.cellMask;
  return part->unread.empty() ? cell.cellMask : 0;
}

uint32_t MissedBits(const WrittenCell& cell, uint32_t read, uint32_t compared, Programmed level) {
  const uint32_t programmedBits = level == Programmed::Zero ? ~cell.value : cell.value;
  const uint32_t readProgrammed = level == Programmed::Zero ? ~read : read;
  uint32_t missed = programmedBits & ~readProgrammed;
  if (!cell.lock) missed |= ~programmedBits & readProgrammed;
  return missed & compared & cell.cellMask;
}

uint32_t UnwritableBits(const WrittenCell& cell, uint32_t before, uint32_t compared, Programmed level) {
  if (cell.lock) return 0;
  const uint32_t programmedBits = level == Programmed::Zero ? ~cell.value : cell.value;
  const uint32_t hadProgrammed = level == Programmed::Zero ? ~before : before;
  return hadProgrammed & ~programmedBits & compared & cell.cellMask;
}

std::string CellNotWritableText(const WrittenCell& cell, uint32_t before, uint32_t written) {
  char text[192];
  std::snprintf(text, sizeof text, "%.*s: %s (器件=%02X, 写入=%02X)", int(cell.location.size()),
                cell.location.data(), kCellNotWritableText, unsigned(before), unsigned(written));
  return text;
}

void CheckCellsWritable(const Selection& selection, std::span<const WrittenCell> cells,
                        std::span<const uint32_t> before, Programmed level) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const WrittenCell& cell = cells[i];
    const uint32_t compared = ComparedBits(selection, cell);
    // A read that gave fewer values than cells tells nothing of the rest:
    // the read-back after the write compares them.
    if (i >= before.size()) break;
    if (UnwritableBits(cell, before[i], compared, level) != 0)
      throw OperationFailed(CellNotWritableText(cell, before[i] & compared, cell.value & compared));
  }
}

void CheckCellsTaken(const Selection& selection, std::span<const WrittenCell> cells, std::span<const uint32_t> read,
                     Programmed level, const MissText& text) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const WrittenCell& cell = cells[i];
    const uint32_t compared = ComparedBits(selection, cell);
    // A read that gave fewer values than cells misses them all.
    const uint32_t back = i < read.size() ? read[i] : (level == Programmed::Zero ? cell.cellMask : 0);
    if (MissedBits(cell, back, compared, level) != 0)
      throw OperationFailed(text(cell, cell.value & compared, back & compared));
  }
}

void WriteAndReadBack(const Selection& selection, std::span<const WrittenCell> cells,
                      const std::function<void()>& write, const std::function<std::vector<uint32_t>()>& read,
                      Programmed level, const MissText& text, Erased erased) {
  if (erased == Erased::Never) CheckCellsWritable(selection, cells, read(), level);
  write();
  const std::vector<uint32_t> back = read();
  CheckCellsTaken(selection, cells, back, level, text);
}

}  // namespace family
