#pragma once
// One write-and-read-back step for every write of cells a window can also
// read: configuration words, fuses, option bytes, user code, a status byte
// and boot vector, an ISP size, protection registers. The write runs, then
// the cells are read in the window's own read mode, then each cell must
// read what the window meant, over the bits the part implements (its row
// of the configuration table, proto/PartConfigs.h: a good chip passes
// whatever its other bits read): a data cell (every cell but a lock) reads
// back exactly the value written, ones and zeros alike; a lock or security
// cell reads programmed at every bit the write programs (a part locked
// further than asked is no failure of the write). A miss ends the
// operation with OperationFailed: ErrorFlag 1, no "OK", and Auto stops
// without a pass.
//
// A cell the window cannot erase before the write (an OTP cell, option
// bytes with no erase of their own) is read first, with the same read: an
// earlier content with a bit programmed that the value leaves unprogrammed
// is one no write can turn into the value, and fails the write, naming
// the cell, before anything is programmed.
//
// Plain C++ over std::function: any engine gives its own write and read,
// the step does the compare and the failure, so no engine can write such
// a cell and leave out its read-back by forgetting it. A window that
// offers no read of the cells it writes says so in its profile
// (CellWrite::noRead, families/common/Profile.h), with the document.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "families/common/Job.h"
#include "proto/PartConfig.h"

namespace family {

// The level a programmed bit reads at.
enum class Programmed : uint8_t { Zero, One };

// One cell a write programs.
struct WrittenCell {
  // The part's location in the configuration table ("status", "UCFG1"),
  // whose implemented bits are compared; a name of the window's own for a
  // cell the table does not hold (user code "FCE0h"): every bit of
  // cellMask.
  std::string_view location;
  uint32_t value = 0xFF;     // what the write puts there
  uint32_t cellMask = 0xFF;  // the cell's bits as they are read
  // A lock or security cell: only the bits the write programs must read
  // programmed. Every other cell is data and reads back whole.
  bool lock = false;
};

// A miss: its text for the status line (the location, the value written,
// the value read; the bits compared applied to both).
using MissText = std::function<std::string(const WrittenCell& cell, uint32_t written, uint32_t read)>;
// "配置位写入后校对出错! (<location>: 写入=xx, 读出=yy)".
std::string CellNotTakenText(const WrittenCell& cell, uint32_t written, uint32_t read);

// The bits of `cell` the read-back compares for the selected part: the
// implemented bits of its location in the part's row; every bit of its
// cellMask where the table has no row for the part or the row no such
// location; none where the part's row says nothing is read back (no public
// layout, proto::PartConfig::unread).
uint32_t ComparedBits(const Selection& selection, const WrittenCell& cell);

// The bits of `cell` that read otherwise than the write meant: among
// `compared`, those it programs that do not read programmed and, for a
// data cell, those it leaves unprogrammed that read programmed.
uint32_t MissedBits(const WrittenCell& cell, uint32_t read, uint32_t compared, Programmed level);

// The bits of a cell the window cannot erase that its earlier content
// `before` has programmed and the write leaves unprogrammed (none for a
// lock cell: programming further is what its write does).
uint32_t UnwritableBits(const WrittenCell& cell, uint32_t before, uint32_t compared, Programmed level);

// A cell the window cannot erase whose earlier content has a bit
// programmed that the write leaves unprogrammed: nothing was written.
inline constexpr const char* kCellNotWritableText = "已编程为其他内容, 不能改写!";
// "<location>: 已编程为其他内容, 不能改写! (器件=xx, 写入=yy)".
std::string CellNotWritableText(const WrittenCell& cell, uint32_t before, uint32_t written);

// Compares `read` (one value a cell, in order) with what `cells` wrote:
// OperationFailed with the first miss's text.
void CheckCellsTaken(const Selection& selection, std::span<const WrittenCell> cells, std::span<const uint32_t> read,
                     Programmed level = Programmed::Zero, const MissText& text = CellNotTakenText);

// Compares `before` (the cells' content before the write) with what
// `cells` will write: OperationFailed with CellNotWritableText for the
// first cell no write can turn into its value.
void CheckCellsWritable(const Selection& selection, std::span<const WrittenCell> cells,
                        std::span<const uint32_t> before, Programmed level = Programmed::Zero);

// Whether the window erases the cells before it writes them.
enum class Erased : uint8_t {
  First,  // the write (or the step before it) clears them
  Never,  // they keep what they held: read first (CheckCellsWritable)
};

// The step: for cells the window cannot erase, `read` first and the check
// above; then `write` programs the cells, `read` reads them back in the
// window's own read mode (one value a cell, in the order of `cells`), then
// the compare above.
void WriteAndReadBack(const Selection& selection, std::span<const WrittenCell> cells,
                      const std::function<void()>& write, const std::function<std::vector<uint32_t>()>& read,
                      Programmed level = Programmed::Zero, const MissText& text = CellNotTakenText,
                      Erased erased = Erased::First);

}  // namespace family
