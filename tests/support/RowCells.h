#pragma once
// What a row's window offers, by the chip's cells each operation touches:
// the operations of its enabled buttons and Auto steps, each with the
// cells it writes and reads (the array, the data EEPROM, the
// configuration, the user code, the ISP size, the protection, the
// protection register). One table says it for every window class: the
// shared operations by their meaning, a family's own operations by window
// class, and the few rows of a window on which an operation does otherwise.
// An operation the table does not know is returned as unknown, so a new
// operation cannot pass unseen.
//
// Two kinds of check stand on it: the catalogue-wide test that every model
// keeps the cells its row's window writes or reads (ModelKeeps), and the
// check of a conformance case's skip reason against the row
// (support/SkipReasons.h: a row skipped for "no configuration write" whose
// window writes one).
#include <cstdint>
#include <string>
#include <vector>

#include "families/common/Engine.h"

class TProfiledWindow;

namespace sim {
class ChipModel;
}

namespace family {
struct WindowProfile;
}

namespace testsupport {

// Kinds of cells, as bits.
enum Cells : unsigned {
  kNoCells = 0,
  kArray = 1u << 0,               // the main array (code, fuses, data of a memory)
  kData = 1u << 1,                // a data EEPROM apart from the array
  kConfig = 1u << 2,              // configuration words, fuse bytes, option bytes, status and vector
  kUserCode = 1u << 3,            // a user-code area apart from the array
  kIspSize = 1u << 4,             // the size of an in-system-programming area
  kProtection = 1u << 5,          // lock, security or block-protect bits
  kProtectionRegister = 1u << 6,  // a protection register's words and its lock
  kFactory = 1u << 7,             // the signature and the factory calibration (read only)
};
// "configuration, protection" for the bits of `cells`.
std::string CellNames(unsigned cells);

// Every cell the chip keeps: each memory, then its configuration and its
// protection where it has them.
std::vector<std::vector<uint32_t>> ChipContent(sim::ChipModel& chip);

// One way the window offers an operation for its row.
struct OfferedWay {
  std::string name;     // the button's name, or "Auto:" + the step's name
  family::OpId op = 0;
  unsigned writes = 0;  // Cells
  unsigned reads = 0;   // Cells
  bool clears = false;  // it writes the protection only to clear it (an unprotect)
  bool known = true;    // false: the table does not say what the operation touches
};

// The operations the window offers for the row of `part` (an enabled
// button, an Auto step whose box is enabled or that has none), each with
// the cells it touches.
std::vector<OfferedWay> OfferedWays(TProfiledWindow& w, const std::string& part);

// The offered ways that write (or read) any cell of `cells`, by name.
std::vector<std::string> WaysWriting(const std::vector<OfferedWay>& ways, unsigned cells);
std::vector<std::string> WaysReading(const std::vector<OfferedWay>& ways, unsigned cells);

// Where the model keeps the cells of one kind (`kind`: one bit of Cells),
// or why it does not (an empty text: it keeps them). The views:
// configuration and ISP size through ChipModel::configuration() (else a
// memory "config"; the option bytes "options", a fuse byte "fuses", the
// Dallas watchdog byte "watchdog"; the ISP setting "ispSetting"), the
// data EEPROM as a memory named "eeprom" or "data", the user code as "user", the protection register as "protection
// register", the protection through ChipModel::protection() (a part whose
// protection no public document gives keeps its bits where the window puts
// them, and a part the model says has none may be protected by a window
// that declares it does not read the protection back); each view must keep
// at least one bit of what it is given.
std::string ModelKeeps(sim::ChipModel& chip, const family::WindowProfile& profile, const std::string& part,
                       unsigned kind);

}  // namespace testsupport
