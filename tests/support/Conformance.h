#pragma once
// The conformance suite every family window passes: instantiated over the
// dispatcher's windows joined with the simulator's chip catalogue, so a new
// window gets it by adding its profile and a new chip by registering its
// model with the device-list lines of the rows that program it.
//
// For every listed row with a chip model:
// - Auto programs the buffer into the chip and counts one pass; Read gives
//   it back;
// - verify finds a mismatch wherever it is, in every memory the suite lays
//   out in the buffer (the first and last cell of each, the edges of the
//   transfer blocks, the high bit of a word), and the blank check finds a
//   programmed cell in the same places; a memory the profile declares
//   unchecked (WindowProfile::unchecked) is left out and listed (a CPLD's
//   fuse map goes into the large JEDEC window as a file in its window's
//   layout, and Read's lines are compared with the chip's);
// - a bent pin, an over-current and a link failure end Auto with the
//   supplies off and no pass; a link failure at the first read after the
//   first supply rise does so in Auto and in every operation button (where
//   no power-down of the operation follows, the link's failure hook
//   switches the supplies off);
// - an over-current at the n-th rise of Vpp or of Vcc, for every n that
//   Auto and every operation button the window offers reach, ends it with
//   the supplies off, ErrorFlag 1, the message, no pass and no supply step
//   after the trip, reported or not (a rise whose trip the same status
//   reply as another's would report runs once for both); an Auto run that
//   raises neither supply fails the case unless the profile declares the
//   over-current unseen (family::kOverCurrentUnseen), and the output says
//   why;
// - protection bits that do not take (held by the chip model) fail every
//   operation that writes protection (the protect operation and those the
//   profile lists: status writes, a protect register, a block lock), through
//   its button and through Auto with its step, unless the profile declares
//   that the window does not read them back;
// - the window keeps everything it captured at set-up (row, signature,
//   parameters, model) when another device is chosen: identification and
//   Auto still know the chip by its own signature, and Auto does what the
//   captured line's keys ask where the chip or the buffer shows it (the
//   serial number at "add=", the SST block erase of "sec=");
// - after the connection window's load test, Read with the contact check
//   off gives the chip back or is refused, never "OK" over other bytes;
// the safety cases whose steps do not depend on the array's extent (the
// over-current at every rise, protection that does not take, and the whole
// selection on a part above 64 K cells) run a memory window's Auto over the
// first 1 KB of its range (its length field), and say so in their output;
// and for every window class the dispatcher opens: every row of its table
// sets it up and one past the last is refused, and on a line it takes,
// without its images, its set-up and every operation end. Throughout, no dialog may
// show while a supply is on (the bench checks every dialog), and the chips
// run strict: a violation not on the known-deviations list fails.
//
// Each case prints what it covered as "[coverage] <window class> <part>:
// ..." lines: the memories checked and those left unchecked with the
// profile's reason, the supply rises tripped, the protection refused.
//
// A family test folder instantiates it for its chip families:
//   INSTANTIATE_TEST_SUITE_P(Memory, Conformance,
//       ::testing::ValuesIn(testsupport::ConformanceCases({sim::ChipFamily::Eprom, ...})),
//       testsupport::CaseName);
//   INSTANTIATE_TEST_SUITE_P(Memory, WindowRows, ::testing::ValuesIn(testsupport::WindowClasses("memory")),
//       testsupport::ClassName);
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "support/ProgramBench.h"

class TProfiledWindow;

namespace testsupport {

struct ConformanceCase {
  std::string part;     // catalogue part name
  std::string listing;  // the device-list line choosing its row
  sim::Model programmer = sim::Model::Drux;  // the model whose device list holds it
};
// gtest shows a case by its listing.
inline void PrintTo(const ConformanceCase& c, std::ostream* os) { *os << c.part << " | " << c.listing; }
std::vector<ConformanceCase> ConformanceCases(std::initializer_list<sim::ChipFamily> families);
std::string CaseName(const ::testing::TestParamInfo<ConformanceCase>& info);
// The catalogued rows of every family that the suite cannot lay out (no
// memory it knows how to put where the window takes it from): they escape
// it whichever folder instantiates their family.
std::vector<ConformanceCase> CasesWithoutLayout();
// The programmer model a part is seated on (its catalogue entry's).
sim::Model ProgrammerFor(const std::string& part);
// The highest bit of cell p that the chip keeps (a memory of mixed widths,
// such as the XC9500 columns of 8 and 6 bits, keeps fewer than cellBits).
uint32_t TopBit(const sim::ChipModel::Memory& m, uint32_t p);

class Conformance : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  Conformance() : ProgramBench(GetParam().listing + "\n", ProgrammerFor(GetParam().part)) {}
};

// A row set up as the suite sets it up, with the input a user loads for it
// (the suite's pattern over the memories it lays out: a JEDEC fuse map, an
// .OTP frame, words masked to the part's width, the 5 V XC9500 window's
// address table), every Auto step ticked but those that lock, unlock or
// configure: for a benchmark of what a user runs.
class UserRow {
 public:
  UserRow(ProgramBench& bench, const ConformanceCase& row);
  ~UserRow();
  // Seats the part, chooses the row and loads the input: empty when Auto
  // can run, else why the row cannot.
  std::string Prepare(uint32_t seed = 3);
  TProfiledWindow& window();
  sim::ChipModel& chip();
  // The first cell where chip and input differ; empty when none.
  std::string Difference();
  // What the input asks of cell `cell` of the chip's main array.
  uint32_t Wanted(uint32_t cell);
  // A case whose steps do not depend on the array's extent: the window's
  // range, the row's listed length or the 8051 job end cut to the first
  // 1 KB where the window lets it (the row set up again with its steps
  // ticked as Prepare ticks them; past a cut job end the buffer blank, as
  // a short file leaves it). What the output says of it; empty: the whole
  // part.
  std::string CutToFirstKilobyte();
  // A fresh chip of the part in the socket; the window stays as it is.
  void Reseat();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The safety cases over the same rows: an over-current at every supply
// rise, protection that does not take. They find what the windows of a
// family still get wrong; a family folder instantiates them (disabled until
// its windows pass them or their findings are on the known-deviations
// list).
class ConformanceSafety : public Conformance {};

// The window classes of a family folder ("memory", "mcs51" ...) that have a
// factory.
std::vector<std::string> WindowClasses(const std::string& family);
std::string ClassName(const ::testing::TestParamInfo<std::string>& info);

class WindowRows : public ProgramBench, public ::testing::WithParamInterface<std::string> {};

// Two windows open on one programmer, as a user goes from one to the
// other: window B's set-up and an operation come before each of window A's
// operations. A sets itself up again first: its chip sees only the levels,
// ground and supply pins that A's own set-up and operation give it, each
// operation ends as it does right after A's own set-up, and A's Read of a
// good chip gives it back.
struct WindowPair {
  std::string a, aListing;  // window A: its part and line (its operations are checked)
  std::string b, bListing;  // window B: its part and line (at work in between)
  sim::Model programmer = sim::Model::Drux;  // the model both are listed on
};
// A's part and B's part from the catalogue, each by its first listing.
WindowPair PairOf(const std::string& a, const std::string& b);
inline void PrintTo(const WindowPair& c, std::ostream* os) { *os << c.a << " after " << c.b; }
std::string PairName(const ::testing::TestParamInfo<WindowPair>& info);

class WindowPairs : public ProgramBench, public ::testing::WithParamInterface<WindowPair> {
 public:
  WindowPairs()
      : ProgramBench(GetParam().aListing + "\n" + GetParam().bListing + "\n", GetParam().programmer) {}
};

// A window at work after the others on its programmer: for each window
// class of a family folder, one catalogued row of each pin map its rows
// work through (the image its set-up loads, the adapter), the smallest
// part of each. Its Auto and its Read end as they end on a fresh
// programmer after every first job: every window class listed on its model
// (the Drux's on a model the catalogue lists no part on) set up, and set
// up and at work (a Read, else its first operation), each kept where it
// leaves the programmer in a state no other first job leaves it in (which
// socket pins it lets go of, holds high and holds low; the pull, the
// clock, the supply pins and levels, the bus direction, the image by
// kind). What B's set-up restores does not depend on how much of the array
// B's job works on: where the window lets the case cut (its length field,
// the listed length of an SPI byte row, an 8051 window's job end) B's runs
// work over the first 1 KB, cut again each time B is chosen, and chip and
// buffer are compared over the main cells the fresh run covered (at least
// the cut's), the other memories whole; a row whose cut fresh run fails or
// differs there runs the whole part (its output says which). A row on the
// known-deviations list is left out, and its output says so.
std::vector<ConformanceCase> PairRows(const std::string& family);
class WindowAfterOthers : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  WindowAfterOthers();
};

// Window B of the pair case on one row, as the case runs it: opened, cut
// where the window lets it, its Auto and its Read run on a fresh
// programmer. For a test of the case itself.
class PairSecondJob {
 public:
  PairSecondJob(ProgramBench& bench, const ConformanceCase& row);
  ~PairSecondJob();
  // Opens B and runs it fresh; false where the case leaves the row out
  // (`why` says why).
  bool Open(std::string* why = nullptr);
  // The main array's cells a cut run covers (UINT32_MAX: the whole part),
  // and those the Auto after a first job is compared over: what the fresh
  // Auto made agree.
  uint32_t CutCells() const;
  uint32_t AutoCells() const;
  // `first`, B chosen again and its Auto; `first` again, B chosen again and
  // its Read: what ended otherwise than on the fresh programmer, one text
  // each (none: as fresh).
  std::vector<std::string> After(const std::function<void()>& first);
  // Runs after B's buffer is filled for each Auto (a test of the case
  // shapes the buffer there), and on B's chip after each Auto that follows
  // a first job, before the comparison (a test of the case puts a fault
  // there).
  void AfterFill(std::function<void()> shape);
  void AfterAuto(std::function<void(sim::ChipModel&)> fault);
  // B's chip logged nothing the known-deviations list does not name.
  void ExpectCleanChip();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The jobs outside the windows that drive the socket, as the pair case's
// second job: the selection dialog's code read on one row of each bus (the
// package whose top pin takes Vcc), the main window's ID command, and the
// connection window's load test of every model that has one (on a port
// that carries 3 load steps). What each gives (its text and messages) after
// every first job on its model is what it gives on a fresh programmer.
struct EntryCase {
  enum class Kind { CodeRead, IdCommand, LoadTest };
  std::string name;
  Kind kind = Kind::CodeRead;
  std::string part;     // the chip it reads ("": the load test's empty socket)
  std::string listing;  // its device-list line
  sim::Model programmer = sim::Model::Drux;
};
inline void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
std::vector<EntryCase> PairEntries();
std::string EntryName(const ::testing::TestParamInfo<EntryCase>& info);
class EntryAfterOthers : public ProgramBench, public ::testing::WithParamInterface<EntryCase> {
 public:
  EntryAfterOthers();
};

// The pair cases' first jobs (their search, as above) found once for a
// test run: one case a model the pair cases run on, each writing its
// model's jobs into the folder MARLIX_FIRST_JOBS names, where every pair
// case of the run reads them (a case without them searches itself).
// Disabled: CTest runs it before the pair cases, as their fixture.
std::vector<sim::Model> PairModels();
std::string PairModelName(const ::testing::TestParamInfo<sim::Model>& info);
// The rows whose windows run as first jobs on `model`, and the number of
// first jobs a pair case there takes from this run's shared search
// (nullopt: none it can take; it then searches itself).
std::vector<ConformanceCase> PairFirstJobRows(sim::Model model);
std::optional<size_t> SharedFirstJobCount(sim::Model model);
class FirstJobSearch : public ProgramBench, public ::testing::WithParamInterface<sim::Model> {
 public:
  FirstJobSearch();
};

}  // namespace testsupport
