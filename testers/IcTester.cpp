// The logic-IC tester's work: library, vectors, type test, search.
#include "testers/IcTester.h"

#include <cstdio>

#include "families/common/Operation.h"
#include "link/Link.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "proto/Commands.h"

namespace testers {

int SupplyMillivoltsOfText(const std::string& text) {
  for (const SupplyItem& item : kSupplyItems)
    if (text == item.text) return item.millivolts;
  return -1;
}

void IcTester::Beep() { platform::MessageBeep(); }

bool IcTester::LoadLibrary(const std::string& fileName, int series) {
  std::vector<uint8_t> bytes;
  // The libraries live in the program directory, whatever folder is current.
  if (!platform::ProgramFileExists(fileName) || !ReadLibraryFile(platform::ProgramPath(fileName), bytes)) {
    ShowMessageText(kMissingLibraryText);
    return false;
  }
  IcLibraryLoad load = ParseIcLibrary(bytes, fileName, series);
  if (!load.ok) {
    ShowMessageText(load.error);
    return false;
  }
  LibraryImage = std::move(load.library.image);
  Types = std::move(load.library.types);
  TypeCount = int(Types.size());
  LibrarySeries = series;
  TypeListChanged();
  // The list chooses one of its own types: the one the test button tests.
  TypeListSelect(TypeToTest());
  NumberText(TypeName(TypeToTest()));
  return true;
}

std::string IcTester::TypeName(int k) const {
  if (k < 0 || k >= TypeCount) return "";
  return IcTypeName(LibrarySeries, Types[size_t(k)].number);
}

int IcTester::ApplyVector(family::Job& job, int position, int vectorIndex) {
  const int64_t at = int64_t(position) + kRecordHeaderBytes + int64_t(kVectorBytes) * vectorIndex;
  if (position < 0 || vectorIndex < 0 || at + kVectorBytes > int64_t(LibraryImage.size())) return 0;
  uint8_t* v = LibraryImage.data() + at;

  ++VectorCounter;
  if (VectorCounter % 16 == 0) job.report.Status(std::to_string(VectorCounter));

  lnk::Link& link = job.link;
  link.WritePort(2, v[4]);
  link.WritePort(1, v[5]);
  link.WritePort(3, v[3]);
  link.WriteFpgaRegister(kApplyRegister, 0xFF);
  if (link.QueueLength() > kFlushAbove) link.FlushQueue();
  if (v[0] & (kLoopVectorFlag | kNoCompareFlag)) return 1;  // applied without a compare

  link.FlushQueue();
  v[6] |= 0xC0;  // the two top pins of sample group 4 are not compared
  link.QueueCmd1(OpSample4);
  link.QueueCmd1(OpSample3);
  link.QueueCmd1(OpSample2);
  link.ReadReply();
  return uint8_t(link.Reply(0) | 0xC0) == v[6] && link.Reply(1) == v[7] && link.Reply(2) == v[8] ? 1 : 0;
}

bool IcTester::CheckStop(int vectors) {
  if (Stopped) return true;
  sinceStopCheck_ += vectors;
  if (sinceStopCheck_ < kStopCheckVectors) return false;
  sinceStopCheck_ = 0;
  Stopped = StopRequested();
  return Stopped;
}

int IcTester::TestType(family::Job& job, int k) {
  FailingVector = -1;
  if (k < 0 || k >= TypeCount) return 0;
  const IcTypeEntry& e = Types[size_t(k)];
  if (e.vectorCount == 0) return 0;
  VectorCounter = 0;
  for (int i = 0; i < e.vectorCount; ++i) {
    const size_t at = size_t(e.position) + kRecordHeaderBytes + size_t(kVectorBytes) * size_t(i);
    if (at + kVectorBytes > LibraryImage.size()) return 0;
    const uint8_t* v = LibraryImage.data() + at;
    if (v[0] & kLoopVectorFlag) {
      // The load refused loop vectors before two vectors of their record.
      if (i < 2) return 0;
      const int repeats = v[4] * 256 + v[5];
      for (int r = 0; r < repeats; ++r) {
        ApplyVector(job, e.position, i - 2);
        ApplyVector(job, e.position, i - 1);
        if (CheckStop(2)) return 0;
      }
      continue;
    }
    if (!ApplyVector(job, e.position, i)) {
      FailingVector = i;
      return 0;
    }
    if (CheckStop(1)) return 0;
  }
  job.report.Status(std::to_string(e.vectorCount));
  return 1;
}

void IcTester::VccPinRegisterOff(lnk::Link& link) { link.WriteCtlRegister(CtlVccPin, 0); }

void IcTester::SetSupplyLevel(lnk::Link& link, const std::string& supplyText) {
  const int mv = SupplyMillivoltsOfText(supplyText);
  if (mv >= 0) link.SetVccMillivolts(mv);
}

int IcTester::TypeToTest() const { return SelectedType >= 0 && SelectedType < TypeCount ? SelectedType : 0; }

void IcTester::TestSelectedPowerUp(family::Job& job) {
  lnk::Link& link = job.link;
  SetSupplyLevel(link, job.options.Text(kSupplyOption));
  link.SetGndPin(20);
  link.SetVppPin(0);
  VccPinRegisterOff(link);
  const int k = TypeToTest();
  const int vccPin = k < TypeCount ? Types[size_t(k)].vccPin : 0;
  family::RaiseVcc(job, vccPin);  // a shorted part ends the test here
  // Every pin high once the chip is powered (before, they would feed it
  // through its inputs), the ground low again. A type without a supply pin
  // stays dark: its pins high would power it through its own Vcc pin.
  if (vccPin != 0) {
    link.DriveAllPins(1);
    link.PinLow(20);
  }
  link.WritePort(1, 0);
  link.WritePort(2, 0);
  link.WritePort(3, 0);
  family::RaiseVcc(job, vccPin);  // the same pin again (its driver high), checked as the first time
  link.QueueCmd1(OpWait10ms);
}

void IcTester::TestSelectedWork(family::Job& job) {
  Stopped = false;
  sinceStopCheck_ = 0;
  const int passed = TestType(job, TypeToTest());
  if (Stopped) {
    job.report.Status(kStoppedText);
    return;
  }
  if (passed) {
    job.report.Status(kGoodText);
    Beep();
    return;
  }
  // The vector that failed helps find the bad pin.
  job.report.Status(FailingVector >= 0 ? std::string(kBadText) + " (第" + std::to_string(FailingVector) + "组测试向量)"
                                       : std::string(kBadText));
}

void IcTester::SearchPowerUp(family::Job& job) {
  lnk::Link& link = job.link;
  SetSupplyLevel(link, job.options.Text(kSupplyOption));
  link.SetGndPin(20);
  family::RaiseVcc(job, kSearchStartVccPin);
  link.DriveAllPins(1);  // once powered, the ground low again
  link.PinLow(20);
  link.WritePort(1, 0);
  link.WritePort(2, 0);
  link.WritePort(3, 0);
}

void IcTester::SearchWork(family::Job& job) {
  SearchListCleared();
  if (SelectedType < 0 || SelectedType >= TypeCount) SelectedType = 0;
  Stopped = false;
  sinceStopCheck_ = 0;
  int found = 0;
  // Every type, the last two included.
  for (int k = 0; k < TypeCount; ++k) {
    if (Stopped || (Stopped = StopRequested())) break;
    const int vccPin = Types[size_t(k)].vccPin;
    const int previous = k == 0 ? 0 : Types[size_t(k - 1)].vccPin;
    if (vccPin != previous) {
      job.link.SetVccPin(0);
      try {
        family::RaiseVcc(job, vccPin);  // checked at every type's supply pin
      } catch (const family::OverCurrentFailed&) {
        // The search did not end: nothing it found stands.
        SearchListCleared();
        NumberText(" ");
        throw;
      }
    }
    if (!TestType(job, k)) continue;
    const std::string name = TypeName(k);
    SearchListAdd(name);
    if (found == 0) NumberText(name);
    SelectedType = k;
    TypeListSelect(k);
    ++found;
  }
  if (Stopped) {
    job.report.Status(kStoppedText);
    return;
  }
  if (found == 0) {
    job.report.Status(kNothingFoundText);
    SearchListCleared();
    NumberText(" ");
    return;
  }
  if (found == 1) {
    job.report.Status(kFoundOneText);
  } else {
    char text[96];
    std::snprintf(text, sizeof text, kFoundManyFormat, found);
    job.report.Status(text);
  }
  Beep();
}

void IcTester::SwitchOff(lnk::Link& link) {
  // Every pin low once Vcc is off: high pins would feed the unpowered chip
  // through its inputs.
  link.SupplyPinsOff();
}

namespace {

// The buttons' skeleton: no contact check, and a chip that fails leaves
// the result flag as it was. The supply's rises are checked (RaiseVcc): an
// over-current switches it off and ends the test or the search.
family::Operation ButtonOperation(family::Job& job) {
  family::Operation op;
  op.resetsErrorFlag = false;
  op.switchOff = [&job] { IcTester::SwitchOff(job.link); };
  return op;
}

}  // namespace

family::Result IcTester::Setup(family::Job& job) {
  bool connected = false;
  family::Result r = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    connected = job.link.Connected();
    if (!connected) {
      job.report.Status(kNotConnectedText);
      return;
    }
    job.report.Status("OK ");
    job.link.LoadFpgaImage(kImage);
    job.link.SetVppMillivolts(0);
    job.link.SetVccMillivolts(5000);
    job.link.BuildBitReverseAndReset();
  });
  if (r.outcome == family::Outcome::Done && !connected) r.outcome = family::Outcome::Refused;  // nothing set up
  return r;
}

family::Result IcTester::TestSelected(family::Job& job) {
  // No answer of an earlier run stays on the line while this one works (an
  // over-current ends it with a message only).
  job.report.Status("");
  family::Operation op = ButtonOperation(job);
  op.powerUp = [&] { TestSelectedPowerUp(job); };
  op.work = [&] { TestSelectedWork(job); };
  return family::Execute(op, job);
}

family::Result IcTester::Search(family::Job& job) {
  job.report.Status("");
  family::Operation op = ButtonOperation(job);
  op.powerUp = [&] { SearchPowerUp(job); };
  op.work = [&] { SearchWork(job); };
  return family::Execute(op, job);
}

}  // namespace testers
