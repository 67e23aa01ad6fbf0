// The power-down trace over every catalogued part.
#include "support/PowerDownTrace.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "app/Dispatcher.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "families/mcu_other/OtpFile.h"
#include "link/Link.h"
#include "link/Session.h"
#include "families/common/RangeField.h"
#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "sim/Controller.h"
#include "sim/Seat.h"
#include "support/KnownDeviations.h"
#include "support/SkipReasons.h"

namespace testsupport {

namespace {

namespace op = family::op;

// The reads a run had made at each supply rise (its place among the rises
// of both supplies, from 1): a link failure after rises that no read
// separates fails the same read, and runs the same way.
class RiseReads : public sim::SocketDevice {
 public:
  RiseReads() { hearsNoInstants(); }
  void suppliesChanged(sim::Programmer& p) override {
    const size_t rises = size_t(p.supplyRises(sim::Supply::Vpp) + p.supplyRises(sim::Supply::Vcc));
    while (reads.size() < rises) reads.push_back(p.counters().readTransfers + p.counters().failedReads);
  }
  std::vector<uint64_t> reads;
  uint64_t before = 0, after = 0;  // the reads at the run's start and end
};

// A good run's transfers (of either pipe, failed ones included), counted
// from its start, and the moments the number of supplies on changed: the
// transfer each came in.
class StepTransfers : public sim::SocketDevice {
 public:
  StepTransfers() { hearsNoInstants(); }
  uint64_t count(const sim::Programmer& p) const {
    const sim::Counters& n = p.counters();
    return n.writeTransfers + n.readTransfers + n.failedWrites + n.failedReads - base_;
  }
  void start(const sim::Programmer& p) {
    base_ = 0;
    base_ = count(p);
    started_ = true;
    on_ = 0;
    for (int pin = 1; pin <= sim::kMaxPins; ++pin) socket_[size_t(pin - 1)] = char(p.drivenLevel(pin) >= 0);
    noteSupplies(p);
    at_ = 0;
    ends_.clear();
  }
  // The run's end: its transfers are counted.
  void stop(const sim::Programmer& p) {
    end_ = count(p);
    ends_[at_] = socket_;
    started_ = false;
  }
  uint64_t end() const { return end_; }
  // Told of every pin event of a good run (see UnpoweredPinWatch::pinDriven).
  [[gnu::no_sanitize("vptr")]] void pinDriven(sim::Programmer& p, int pin, int level) override {
    if (!started_) return;
    if (count(p) != at_) noteTransfer(p);
    if (pin >= 1 && pin <= sim::kMaxPins) socket_[size_t(pin - 1)] = char(level >= 0);
  }
  void suppliesChanged(sim::Programmer& p) override {
    if (started_) {
      noteTransfer(p);
      noteSupplies(p);
    }
    // The contact scan's supplies power no chip.
    const int on = sim::ScanMode(p) ? 0
                                    : int(p.effectiveLevel(sim::Supply::Vcc) > 0) +
                                          int(p.effectiveLevel(sim::Supply::Vpp) > 0);
    if (started_ && on != on_) changes_.push_back({count(p), on});
    on_ = on;
    const size_t rises = size_t(p.supplyRises(sim::Supply::Vpp) + p.supplyRises(sim::Supply::Vcc));
    while (started_ && riseAt_.size() < rises) riseAt_.push_back(count(p));
  }
  // The socket a failure of transfer `t` leaves (what the transfers before
  // it made of it: which pins are driven, the supplies, their pins and the
  // clock), from which the power-down starts. The levels of the driven
  // pins are not part of it: the power-down takes each of them low or lets
  // go of it in the same order whatever its level (an address loop would
  // have a socket for each address).
  const std::string& socketBefore(uint64_t t) const {
    auto it = ends_.upper_bound(t - 1);
    return std::prev(it)->second;
  }
  // Transfer `t` counted from the latest supply rise before it (a run
  // after a failure may start with transfers a fresh one did not make:
  // the rises stand where they stood): the rise (from 1) and the count.
  std::pair<int, uint64_t> afterRise(uint64_t t) const {
    int k = 0;
    while (size_t(k) < riseAt_.size() && riseAt_[size_t(k)] < t) ++k;
    return {k, k == 0 ? t : t - riseAt_[size_t(k - 1)]};
  }
  // Up to three transfers inside the step, each once: the first after
  // every supply the step raises is up, the last before a supply falls at
  // the step's end (the first fall after its last rise: the power-down's
  // pins go low in it; a step that leaves its supply on ends at its last
  // transfer) and the one midway. None where the supply falls at once.
  struct Points {
    std::vector<uint64_t> at;
    std::vector<const char*> what;
  };
  // The last transfer before a supply falls at the step's end (its end
  // where none does).
  uint64_t lastBeforeFall() const {
    size_t lastRise = 0;
    for (size_t i = 0; i < changes_.size(); ++i)
      if (changes_[i].on > (i == 0 ? 0 : changes_[i - 1].on)) lastRise = i;
    for (size_t i = lastRise + 1; i < changes_.size(); ++i)
      if (changes_[i].on < changes_[i - 1].on) return changes_[i].transfer - 1;
    return end_;
  }
  Points inside() const {
    Points points;
    int most = 0;
    for (const Change& c : changes_) most = std::max(most, c.on);
    if (most == 0) return points;
    uint64_t first = 0;
    for (const Change& c : changes_)
      if (c.on == most) {
        first = c.transfer + 1;
        break;
      }
    const uint64_t last = lastBeforeFall();
    if (last < first) return points;
    const auto add = [&](uint64_t t, const char* what) {
      if (std::find(points.at.begin(), points.at.end(), t) != points.at.end()) return;
      points.at.push_back(t);
      points.what.push_back(what);
    };
    add(first, "the first with the supplies up");
    add(first + (last - first) / 2, "midway");
    add(last, "the last before a supply falls");
    return points;
  }

 private:
  struct Change {
    uint64_t transfer;
    int on;
  };
  std::vector<Change> changes_;
  std::vector<uint64_t> riseAt_;  // the transfer each rise came in
  // The socket as each transfer that changed it left it (counted as it
  // starts: a change comes in the transfer counted last).
  [[gnu::noinline]] void noteTransfer(const sim::Programmer& p) {
    const uint64_t t = count(p);
    if (t == at_) return;
    ends_[at_] = socket_;
    at_ = t;
  }
  void noteSupplies(const sim::Programmer& p) {
    const sim::Supplies& s = p.supplies();
    const int fields[] = {s.vccLevel, s.vppLevel, s.vccPin, s.vppPin, s.vppPinBeside, s.vpp2Pin, s.gndPin, s.gndPin2, s.clockPin};
    socket_.resize(size_t(sim::kMaxPins));
    for (int v : fields) socket_ += std::to_string(v) + ',';
  }
  std::string socket_ = std::string(size_t(sim::kMaxPins), '\0');
  uint64_t at_ = 0;
  std::map<uint64_t, std::string> ends_;
  uint64_t base_ = 0, end_ = 0;
  bool started_ = false;
  int on_ = 0;
};

// What the window programs, where its Auto refuses without it: a Holtek
// ROM in its .OTP frame.
void LoadInput(const std::string& part) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(part);
  if (!e || e->family != sim::ChipFamily::HoltekOtp) return;
  const uint32_t rom = 2 * e->memories[0].cells;
  const mcu_other::OtpImagePlan plan = mcu_other::PlanOtpImage(rom);
  mcu_other::WriteOtpFrame(std::span<uint8_t>(DataBuffer, plan.end + 1), rom);
}

}  // namespace

UnpoweredPinWatch::UnpoweredPinWatch(const sim::ChipModel& chip) {
  hearsNoInstants();  // nothing to look at when an instant ends
  for (int c = 1; c <= chip.seat().chipPins(); ++c)
    if (chip.contacts(c)) chipSocket_[size_t(chip.socketPin(c))] = true;
}

[[gnu::noinline]] void UnpoweredPinWatch::note(sim::Programmer& p, int pin) {
  if (found_.size() < 8)
    found_.push_back("socket pin " + std::to_string(pin) + " high at " + std::to_string(double(p.clock().nowNs()) / 1e6) +
                     " ms with the supplies off");
}

// Told of every pin event of every run, so kept to a few reads: the
// finding's text is made out of line (its strings gave each call a guarded
// stack frame in the sanitizer build), and the virtual call that brings it
// here found its type already (the sanitizer build's look at it again, a
// hash of the object's type at each member read, was most of the rest).
[[gnu::no_sanitize("vptr")]] void UnpoweredPinWatch::pinDriven(sim::Programmer& p, int pin, int level) {
  if (down_ && level == 1 && pin >= 1 && pin <= sim::kMaxPins && chipSocket_[size_t(pin)]) note(p, pin);
}

void UnpoweredPinWatch::suppliesChanged(sim::Programmer& p) {
  const bool on = p.effectiveLevel(sim::Supply::Vcc) > 0 || p.effectiveLevel(sim::Supply::Vpp) > 0;
  if (on_ && !on) {
    // The switch opened: every pin of the chip is low or released by now.
    for (int pin = 1; pin <= sim::kMaxPins; ++pin)
      if (chipSocket_[size_t(pin)] && p.drivenLevel(pin) == 1) note(p, pin);
    down_ = true;
  }
  if (on) down_ = false;
  on_ = on;
}

bool OnAdapter(const std::string& listing) {
  const std::string model = ParseListing(listing).model;
  return model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
}

namespace {

// Seats the case's part (on the adapter where its listing names it),
// hears every pin and supply event from then on (`watch`) and opens the
// listing's window, its set-up marked as such. False where the part could
// not be seated or no profiled window came (a failure).
bool SeatAndOpen(ProgramBench& b, const ConformanceCase& c, std::shared_ptr<UnpoweredPinWatch>& watch,
                 TProfiledWindow*& w) {
  if (!b.Seat(c.part, {.adapter = OnAdapter(c.listing)})) return false;
  watch = std::make_shared<UnpoweredPinWatch>(*b.chip);
  b.p().addDevice(watch);
  b.p().markStep("set-up");
  w = dynamic_cast<TProfiledWindow*>(b.Choose(c.listing));
  if (!w) ADD_FAILURE() << "no profiled window for " << c.listing;
  return w != nullptr;
}

}  // namespace

std::vector<ConformanceCase> PowerDownCases(std::initializer_list<sim::ChipFamily> families) {
  std::vector<ConformanceCase> cases;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (std::find(families.begin(), families.end(), e->family) == families.end()) continue;
    for (const std::string& line : e->listings) cases.push_back({e->part, line, e->programmer});
  }
  return cases;
}

TEST_P(PowerDownTrace, NoPinDrivesTheUnpoweredChipAndNoClockRunsAfterAnyOperationEnds) {
  Setting1->CheckBox4->setChecked(true);  // the contact check before operations
  std::shared_ptr<UnpoweredPinWatch> watch;
  TProfiledWindow* w = nullptr;
  if (!SeatAndOpen(*this, GetParam(), watch, w)) return;
  const std::string cls = w->profile().windowClass;
  if (auto* quick = w->Find<QCheckBox>("speed")) quick->setChecked(false);

  // After each end the chip is at rest: the model logs what is not, and
  // the log is checked at the end against the known deviations.
  const auto atRest = [&] { chip->checkAtRest(p()); };
  atRest();  // after the set-up
  const auto& controls = w->profile().controls;
  const auto has = [&](family::OpId id) {
    return std::any_of(controls.begin(), controls.end(), [id](const family::Control& c) {
      return c.kind == family::ControlKind::Button && c.op == id;
    });
  };
  // Run to their end: a read and an identification.
  for (family::OpId id : {op::Read, op::Identify}) {
    if (!has(id)) continue;
    p().markStep(id == op::Read ? "Read" : "ID");
    w->Run(id);
    atRest();
  }
  // A chip failure: the buffer differs from the chip everywhere.
  if (has(op::Verify)) {
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    p().markStep("Verify");
    w->Run(op::Verify);
    atRest();
  }
  // An over-current and a link failure in Auto.
  p().markStep("over-current");
  p().setOverCurrent(true);
  w->RunAutoChain();
  p().setOverCurrent(false);
  atRest();
  p().markStep("link failure");
  p().faults().failNextReads = 1;
  w->RunAutoChain();
  p().faults().failNextReads = 0;
  atRest();
  EXPECT_EQ(UnlistedViolations(cls, GetParam().part, *chip, p()), std::vector<std::string>{});
  // At every instant, not only at rest: no pin high once the supplies are
  // off, and no pin that fights the chip (a supply onto a pin its driver
  // holds low among them) but what the known deviations list.
  EXPECT_EQ(watch->found(), std::vector<std::string>{});
  EXPECT_EQ(UnlistedContentions(cls, GetParam().part, *chip, p()), std::vector<std::string>{});
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PowerDownTrace);

std::vector<ConformanceCase> PowerOrderCases(const std::vector<ConformanceCase>& rows) {
  std::map<std::string, std::pair<uint32_t, ConformanceCase>> chosen;
  for (const ConformanceCase& row : rows) {
    const sim::ChipEntry* e = sim::ChipCatalog::find(row.part);
    const uint32_t cells = e && !e->memories.empty() ? e->memories[0].cells : 0;
    const std::string key = ParseListing(row.listing).key;
    const app::DispatchKey* k = app::FindDispatchKey(key);
    // A window powers its parts in one order per kind of part it takes and
    // per seat: the model's family, its package and where it sits.
    std::string order = k ? k->windowClass : "key " + key;
    if (e && e->make) {
      const std::shared_ptr<sim::ChipModel> chip = e->make(OnAdapter(row.listing));
      const sim::Seat& seat = chip->seat();
      for (const int n : {int(e->family), seat.chipPins(), seat.socketPin(1)}) {
        order += ' ';
        order += std::to_string(n);
      }
    }
    const auto it = chosen.find(order);
    if (it == chosen.end() || cells < it->second.first) chosen[order] = {cells, row};
  }
  std::vector<ConformanceCase> cases;
  for (const auto& [order, row] : chosen) cases.push_back(row.second);
  return cases;
}

void RunPowerOrder(ProgramBench& b, const ConformanceCase& c, PowerOrderRun& run,
                   const std::function<void()>& opened) {
  const sim::SeatOptions seat{.adapter = OnAdapter(c.listing)};
  std::shared_ptr<UnpoweredPinWatch> watch;
  TProfiledWindow* w = nullptr;
  if (!SeatAndOpen(b, c, watch, w)) return;
  run.window = w;
  sim::Programmer& p = b.p();
  const std::string cls = w->profile().windowClass;
  std::vector<std::string>& found = run.findings;
  for (const std::string& f : UnlistedContentions(cls, c.part, *b.chip, p)) found.push_back("at the set-up: " + f);
  p.clearContentions();
  if (const KnownDeviation* known = KnownFailure(cls, c.part)) {
    run.skipped = known;
    return;
  }
  if (opened) opened();
  // A second failure inside the failure's own power-down: where `second`
  // is set, the next run of the failure hook loses its first transfer (a
  // write not executed).
  lnk::Session& session = lnk::ProgramSession();
  bool second = false;
  struct HookBack {
    lnk::Session& s;
    std::function<void()> own;
    ~HookBack() { s.failureHook = own; }
  } hookBack{session, session.failureHook};
  // The read the run's first failure lost, counted from the run's start
  // (0: it lost a write): a walk's run that lost the first read after a
  // rise is that rise's link failure.
  uint64_t readsAtStart = 0, failedReadsAtStart = 0, lostRead = 0;
  bool failed = false;
  session.failureHook = [&, own = hookBack.own] {
    if (!failed) {
      failed = true;
      const sim::Counters& n = p.counters();
      lostRead = n.failedReads > failedReadsAtStart ? n.readTransfers + n.failedReads - readsAtStart : 0;
    }
    if (second) {
      second = false;
      p.faults().failTransferAfterRises = 0;
      p.faults().failTransfer = 1;
    }
    if (own) own();
  };
  if (auto* quick = w->Find<QCheckBox>("speed")) quick->setChecked(false);
  LoadInput(c.part);
  // The buffer as the runs start from it (a step of Auto may fill it from
  // the chip, a calibration word among them), put back before each.
  uint32_t kept = uint32_t(std::max<int32_t>(buffer::ProgramImage().jobEnd, 0)) + 1;
  for (uint32_t i = DataBufferLastIndex + 1; i > kept; --i)
    if (DataBuffer[i - 1] != 0xFF) {
      kept = i;
      break;
    }
  kept = std::min<uint32_t>(kept, DataBufferLastIndex + 1);
  const std::vector<uint8_t> laidOut(DataBuffer, DataBuffer + kept);
  // Every run over the first 1 KB where the window lets it: its length
  // field, or an 8051 window's job end (a 1 KB file's).
  const sim::ChipEntry* entry = sim::ChipCatalog::find(c.part);
  const bool bounded =
      entry && (entry->family == sim::ChipFamily::Mcs51 || entry->family == sim::ChipFamily::Mcs51Ldrom);
  const auto cut = [&] {
    const family::RangeFields& range = w->profile().range;
    if (range.shown && !range.readOnly) {
      auto* edit = w->Find<QLineEdit>("Edit3");
      const std::optional<int32_t> length =
          edit ? family::ParseHexPrefix(edit->text().toStdString()) : std::optional<int32_t>();
      if (length && *length >= 0x400) edit->setText("3FF");
    } else if (bounded && buffer::ProgramImage().jobEnd >= 0x400) {
      buffer::ProgramImage().jobEnd = 0x3FF;
    }
  };

  // Each step of the window's Auto (as its boxes stand) as a chain of its
  // own, the other boxes unticked: every rise of the Auto comes in one of
  // them, and no run repeats the steps before it. A window whose Auto runs
  // one operation, or whose steps have no boxes, runs its Auto whole.
  std::vector<std::pair<std::string, QCheckBox*>> steps;
  const auto& specs = w->profile().autoSteps;
  const auto boxOf = [&](const char* name) -> QCheckBox* {
    for (const family::AutoStepSpec& spec : specs)
      if (std::string(spec.name) == name && *spec.boxName != 0) return w->Find<QCheckBox>(spec.boxName);
    return nullptr;
  };
  const auto ticked = [&](const char* name) {
    QCheckBox* box = boxOf(name);
    return box && box->isChecked() && box->isEnabled();
  };
  // A chip none of the programmer's supplies feeds (reached in system) has
  // no rise to fail at: its Auto, once, must raise none.
  const family::Unchecked* unseen = nullptr;
  for (const family::Unchecked& u : w->profile().unchecked)
    if (std::string(u.what) == family::kOverCurrentUnseen && (!u.part || c.part == u.part)) unseen = &u;
  if (w->profile().autoButtonOp == 0 && !unseen)
    for (const family::AutoStepSpec& spec : specs)
      if (ticked(spec.name) && !(*spec.skippedWith != 0 && ticked(spec.skippedWith)))
        steps.push_back({spec.name, boxOf(spec.name)});
  if (steps.empty()) steps.push_back({"Auto", nullptr});
  const auto only = [&](QCheckBox* box) {
    for (const auto& [name, box2] : steps)
      if (box2) box2->setChecked(box2 == box);
  };

  // Each run's findings, held to the known deviations by the step it ran
  // in (the programmer's log counts repeats of one fight into one entry:
  // it starts empty at each run).
  const auto note = [&](const std::string& at) {
    b.chip->checkAtRest(p);
    for (const std::string& v : UnlistedViolations(cls, c.part, *b.chip, p)) found.push_back(at + ": " + v);
    for (const std::string& f : UnlistedContentions(cls, c.part, *b.chip, p)) found.push_back(at + ": " + f);
    p.clearContentions();
  };
  bool setUpAgain = false;
  // The chain on a fresh chip, `fault` set before it: the passes it counted.
  const auto chainRun = [&](const std::string& mark, const std::function<void()>& fault) {
    // From the supplies off, as a run after a failure finds them (a module
    // the window keeps powered between its jobs included).
    lnk::ProgramLink().SupplyPinsOff();
    std::copy(laidOut.begin(), laidOut.end(), DataBuffer);
    if (!b.Seat(c.part, seat)) return 0;
    // After a link failure the window sets up again before its next job
    // (its job end with it): here, so that the cut holds. So does the good
    // run, which counts the transfers the walk fails: a job after an
    // over-current sets its window up inside it, and those transfers would
    // stand before the first rise of no run the walk makes.
    if (setUpAgain || mark == "Auto") {
      p.markStep("set-up");
      w->SetupDevice();
    }
    cut();
    p.markStep(mark);
    p.resetSupplyRises();
    fault();
    readsAtStart = p.counters().readTransfers + p.counters().failedReads;
    failedReadsAtStart = p.counters().failedReads;
    failed = false;
    lostRead = 0;
    ErrorFlag = 0;
    const int passes = w->RunAutoChain().passes;
    setUpAgain = mark.starts_with("link failure");
    return passes;
  };
  int totalRises = 0;
  std::string counts;
  for (const auto& [name, box] : steps) {
    only(box);
    // The good run counts the rises, which status reply would report a
    // trip at each, and its transfers from its start.
    auto reads = std::make_shared<RiseReads>();
    auto transfers = std::make_shared<StepTransfers>();
    p.addDevice(reads);
    p.addDevice(transfers);
    chainRun("Auto", [&] {
      transfers->start(p);
      reads->before = p.counters().readTransfers + p.counters().failedReads;
    });
    transfers->stop(p);
    p.removeDevice(reads.get());
    p.removeDevice(transfers.get());
    reads->after = p.counters().readTransfers + p.counters().failedReads;
    // A step may fail on a fresh chip by itself (a verify of a buffer no
    // write went before): its rises up to its end are what the faults try.
    const bool passed = ErrorFlag == 0;
    const std::string status = w->StatusText();
    note(name + " without a fault");
    const int rises[2] = {p.supplyRises(sim::Supply::Vpp), p.supplyRises(sim::Supply::Vcc)};
    std::vector<int> reportedBy[2];
    for (sim::Supply side : {sim::Supply::Vpp, sim::Supply::Vcc})
      for (int n = 1; n <= rises[int(side)]; ++n) reportedBy[int(side)].push_back(p.riseReportedBy(side, n));
    const int total = rises[0] + rises[1];
    totalRises += total;
    counts += " " + name + " " + std::to_string(total) + (passed ? "" : " (fails on a fresh chip: " + status + ")");
    // Each faulted run ends the operation, counts no pass and leaves the
    // supplies off, and no message showed before they were (the bench
    // notes each dialog shown with a supply on).
    const auto ended = [&](const std::string& at, int passes) {
      if (ErrorFlag != 1) found.push_back(at + ": ErrorFlag " + std::to_string(ErrorFlag));
      if (passes != 0) found.push_back(at + ": " + std::to_string(passes) + " passes counted");
      if (!b.SuppliesOff()) found.push_back(at + ": a supply still on");
      for (const std::string& shown : b.shownWithSupplyOn) found.push_back(at + ": a message with a supply on: " + shown);
      b.shownWithSupplyOn.clear();
      note(at);
    };
    // The same run with a second failure inside the first one's power-down:
    // the power-down is sent again and ends before the message.
    const auto twice = [&](const std::string& at, const std::function<int(const char*)>& faulted) {
      second = true;
      const int passes = faulted("link failure twice");
      if (second) found.push_back(at + ": the first failure never came");
      if (p.faults().failTransfer != 0) found.push_back(at + ": the failure's power-down sent nothing");
      second = false;
      p.faults().failTransfer = 0;
      ++run.twiceRuns;
      ended(at, passes);
    };
    // The walk: a link failure at every transfer of the step, each run on
    // its own, placed by its index in the good run (counted from the latest
    // supply rise before it, so that a run that starts otherwise fails the
    // same transfer); a transfer whose failure leaves a socket a walked one
    // left already (StepTransfers::socketBefore) would repeat its run and
    // is counted, not run. At three transfers inside the step — the first once
    // its supplies are all up, the last before its power-down begins and
    // the one midway (a page loop with the programming voltage on and the
    // data lines driven, a verify) — a second failure in the failure's
    // power-down as well. The reads the walk lost are the rises' below.
    const StepTransfers::Points inside = transfers->inside();
    std::set<uint64_t> walkedReads;
    std::set<std::string> walkedSockets;
    for (uint64_t t = 1; t <= transfers->end(); ++t) {
      const auto point = std::find(inside.at.begin(), inside.at.end(), t);
      if (!walkedSockets.insert(transfers->socketBefore(t)).second && point == inside.at.end()) {
        ++run.walkSame;
        continue;
      }
      const std::string at = name + ": a link failure at transfer " + std::to_string(t) + " of " +
                             std::to_string(transfers->end()) +
                             (point == inside.at.end() ? std::string()
                                                       : std::string(" (") + inside.what[size_t(point - inside.at.begin())] + ")");
      const auto [rise, n] = transfers->afterRise(t);
      const auto faulted = [&, rise = rise, n = n](const char* mark) {
        const int passes = chainRun(mark, [&] {
          p.faults().failTransferAfterRises = rise;
          p.faults().failTransfer = n;
        });
        if (p.faults().failTransferAfterRises != 0) found.push_back(at + ": the transfer never came");
        p.faults().failTransferAfterRises = 0;
        return passes;
      };
      const int passes = faulted("link failure");
      if (p.faults().failTransfer != 0) found.push_back(at + ": the transfer never came");
      p.faults().failTransfer = 0;
      if (lostRead != 0) walkedReads.insert(lostRead);
      ++run.walkRuns;
      if (point != inside.at.end()) ++run.insideRuns;
      ended(at, passes);
      if (point != inside.at.end()) twice(at + ", twice", faulted);
    }
    // A link failure at each rise: the first read after it fails (a run of
    // its own where the walk did not lose that read). Rises no read
    // separates fail the same read: one stands for the others; a rise no
    // read follows (the step ends without one) has none to fail. Each
    // comes a second time with a second failure in its power-down.
    std::set<uint64_t> failedRead;
    for (int k = 1; k <= total; ++k) {
      if (size_t(k) <= reads->reads.size() && !failedRead.insert(reads->reads[size_t(k - 1)]).second) continue;
      if (size_t(k) <= reads->reads.size() && reads->reads[size_t(k - 1)] == reads->after) {
        ++run.noRead;
        continue;
      }
      const std::string at = name + ": a link failure after rise " + std::to_string(k) + " of " + std::to_string(total);
      const auto faulted = [&](const char* mark) {
        const int passes = chainRun(mark, [&] { p.faults().failReadAfterRises = k; });
        if (p.faults().failReadAfterRises != 0 || p.faults().failNextReads != 0) found.push_back(at + ": no read came");
        p.faults().failReadAfterRises = 0;
        p.faults().failNextReads = 0;
        return passes;
      };
      ++run.linkRuns;
      if (size_t(k) <= reads->reads.size() && walkedReads.contains(reads->reads[size_t(k - 1)] - reads->before + 1)) {
        ++run.linkWalked;
      } else {
        const int passes = faulted("link failure");
        ended(at, passes);
      }
      twice(at + ", twice", faulted);
    }
    // An over-current at each rise of either supply. Trips the same status
    // reply would report first run the same way: one stands for the others.
    std::set<int> reply;
    for (sim::Supply side : {sim::Supply::Vpp, sim::Supply::Vcc})
      for (int n = 1; n <= rises[int(side)]; ++n) {
        const int by = reportedBy[int(side)][size_t(n - 1)];
        if (by > 0 && !reply.insert(by).second) continue;
        const std::string at = name + ": an over-current at " + (side == sim::Supply::Vpp ? "Vpp" : "Vcc") +
                               " rise " + std::to_string(n) + " of " + std::to_string(rises[int(side)]);
        const int passes = chainRun("over-current", [&] { p.tripAtRise(side, n); });
        p.tripAtRise(side, 0);
        ++run.tripRuns;
        ended(at, passes);
      }
  }
  only(nullptr);
  for (const auto& [name, box] : steps)
    if (box) box->setChecked(true);
  std::printf("[ power order ] %s %s: rises%s; %d link failures at rises (%d of them the walk's, %d rises with no "
              "read after them), %d inside steps, %d over-currents; %d twice (a second failure in the power-down), %d "
              "transfers walked (%d more from a socket a walked one failed from)\n",
              cls.c_str(), c.part.c_str(), counts.c_str(), run.linkRuns, run.linkWalked, run.noRead, run.insideRuns,
              run.tripRuns, run.twiceRuns, run.walkRuns, run.walkSame);
  if (unseen) {
    if (totalRises != 0) found.push_back(std::string("a supply rose where the window says none does: ") + unseen->why);
    std::printf("[ power order ] %s %s: no supply rises (%s)\n", cls.c_str(), c.part.c_str(), unseen->why);
  } else if (totalRises == 0) {
    found.push_back("Auto raised no supply");
  }
  for (const std::string& f : watch->found()) found.push_back(f);
}

TEST_P(PowerOrderTrace, ALinkFailureOrAnOverCurrentAtEachSupplyRiseOfAutoPowersThePartDownInItsOrder) {
  PowerOrderRun run;
  RunPowerOrder(*this, GetParam(), run);
  if (run.skipped) {
    EXPECT_EQ(run.findings, std::vector<std::string>{}) << "at the set-up";
    SKIP_ROW(Skip::KnownDeviation, SkippedRow{.window = run.window, .part = GetParam().part, .known = run.skipped});
  }
  EXPECT_EQ(run.findings, std::vector<std::string>{});
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PowerOrderTrace);

}  // namespace testsupport
