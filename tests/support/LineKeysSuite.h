#pragma once
// The device-list line check over every window class that declares keys:
// for each key of the window's schema a line without it (where it is
// required), with a value below or above its range, off its multiple and
// outside its values (an unknown package) is refused at set-up with the key
// named, nothing goes to the programmer, and every operation and Auto then
// refuse with ErrorFlag 1 and no pass. A good line (a catalogue listing of
// the window, else one made from the schema) is kept. And a window reads
// no key it does not declare: a line carrying every other key sets it up
// and reads exactly as the line without them (so a window that declares no
// keys shows that it reads none).
//
// A family test folder instantiates it for its classes:
//   INSTANTIATE_TEST_SUITE_P(Memory, LineKeys, ::testing::ValuesIn(testsupport::LineKeysClasses("memory")),
//                            testsupport::ClassName);
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "families/common/KeySchema.h"
#include "support/Conformance.h"
#include "support/ProgramBench.h"

class TProfiledWindow;

namespace testsupport {

class LineKeys : public ProgramBench, public ::testing::WithParamInterface<std::string> {};
// The window classes of a family folder (as WindowClasses).
std::vector<std::string> LineKeysClasses(const std::string& family);

// `params` with every token of `key` taken out, and " key=value" added
// when a value is given.
std::string WithKey(const std::string& params, const std::string& key, std::optional<int64_t> value);

// A line (parameter string) the schema keeps for `variant`, starting from
// `params`; nothing when no such line is found.
std::optional<std::string> GoodLine(const family::KeySchema& schema, const std::string& params,
                                    const std::string& deviceName, int variant);

// Chooses the line `params` as the device named `name` (the selection
// dialog's way: the dispatcher opens the window and sets it up); the window
// opened (nullptr: none, or not a profiled window).
TProfiledWindow* ChooseLine(const std::string& params, const std::string& name);

// A window class opened on a line its schema keeps.
struct Opened {
  TProfiledWindow* window = nullptr;  // nullptr: the class has no profiled window
  std::string line;                   // the good line
  std::string name;                   // the device name it is chosen with
};
// Opens the class's window on a good line: a catalogue listing of the
// window, else one made from the schema.
Opened OpenOnAGoodLine(const std::string& cls);

}  // namespace testsupport
