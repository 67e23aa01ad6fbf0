#pragma once
// Device-list lines as the windows' own lists write them, not as our
// catalogue does: a key left out where the window has a value without it,
// 0 for "the window's own level", values the window folds into another
// mode or handles apart (a size of 255). A family folder lists its windows'
// forms in a table; each is chosen the way the selection dialog chooses a
// line (the dispatcher opens the window and sets it up), and set-up must
// take it, leave the Vcc level the window gives it, and pass the case's own
// check of what the line means.
#include <functional>
#include <string>

#include "support/ProgramBench.h"

class TProfiledWindow;

namespace testsupport {

struct PartLine {
  const char* what;           // the form ("vcc=0 reads as 5 V")
  const char* params;         // the line after its comma ("AT89S8253 1#1e,73,ff,ff vcc=0")
  int vccLevel = -1;          // the Vcc level set-up leaves (100 mV units); -1: not checked
  std::function<void(TProfiledWindow*)> check = nullptr;
};

// Chooses `line` as the device ("TEST: PART"); the window the dispatcher
// opened (nullptr: none, or not a profiled window).
TProfiledWindow* ChooseParams(const std::string& params, const std::string& deviceName = "TEST: PART");

// Every form of the table sets up in its window (failures name the form).
void ExpectEachFormSetsUp(ProgramBench& bench, const std::vector<PartLine>& table);

}  // namespace testsupport
