// The fuse-map family engine.
#include "families/pld/FuseMap.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/pld/CpldTexts.h"
#include "link/Link.h"
#include "proto/Commands.h"

namespace pld {

namespace {

// The text with its "%d" replaced by the number (texts are data, never a
// format string).
std::string WithNumber(const std::string& text, int n) {
  const size_t at = text.find("%d");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::to_string(n) + text.substr(at + 2);
}

}  // namespace

void QueueWait(lnk::Link& link, int ms) {
  // A wait of 10 ms or more is one the pins hold through: it goes in
  // transfers the link waits out, whole where it fits in one.
  const int64_t us = int64_t(ms) * 1000;
  if (us >= lnk::kShortestHoldUs && us <= lnk::kLongestTransferWaitUs) link.FlushBeforeWait(us);
  link.QueueHeldWait(OpWait100ms, ms / 100);
  ms %= 100;
  for (; ms >= 10; ms -= 10) link.QueueCmd1(OpWait10ms);
  for (; ms > 0; --ms) link.QueueCmd1(OpWait1ms);
}

int PortStep::Value(int row) const {
  int v = base;
  for (int i = 0; i < 6; ++i)
    if ((row >> i) & 1) v += weight[size_t(i)];
  return v & 0xFF;
}

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;

// One operation's work on the chip of the captured row.
class Worker {
 public:
  Worker(const FuseMapProfile& profile, const FuseMapRow& row, const RowTransfer& transfer, Job& job)
      : p_(profile), row_(row), t_(transfer), job_(job), io_{job.link} {
    io_.Shift.fill('1');
  }

  std::array<char, 256>& Shift() { return io_.Shift; }
  int ArraySize() const { return FuseMapEngine::ArraySize(row_); }

  // Fuse n of the map in the buffer (std::out_of_range outside it).
  char Fuse(int64_t n) const { return char(job_.Bytes(n, 1)[0]); }
  void SetFuse(int64_t n, char value) { job_.Bytes(n, 1)[0] = uint8_t(value); }

  // Bit b of programming row r is fuse r + b x RowCount.
  int64_t ArrayFuse(int r, int b) const { return int64_t(r) + int64_t(b) * row_.rowCount; }

  // Reads the array row by row (or whole, where the profile reads it by
  // column groups); `take(r, b, bit)` takes bit b of row r.
  template <class Take>
  void ReadArray(Take take) {
    if (p_.readArray) {
      job_.report.Progress(0);
      std::vector<char> fuses(size_t(ArraySize()), '1');
      p_.readArray(io_, row_, fuses);
      for (int r = 0; r < row_.rowCount; ++r)
        for (int b = 0; b < row_.rowBits; ++b) take(r, b, fuses[size_t(ArrayFuse(r, b))]);
      return;
    }
    for (int r = 0; r < row_.rowCount; ++r) {
      job_.report.Progress(p_.progressInFuses ? int64_t(r) * row_.rowBits : r);
      ReadRow(r, row_.rowBits);
      for (int b = 0; b < row_.rowBits; ++b) take(r, b, io_.Shift[size_t(b)]);
    }
    ProgressAtEnd();
  }

  // Counted in fuses, the last row starts one row short of the end: the
  // whole array done shows the end.
  void ProgressAtEnd() {
    if (p_.progressInFuses) job_.report.Progress(int64_t(row_.rowCount) * row_.rowBits);
  }

  // A chip failure at bit b of row r: the fuse position goes to the
  // progress where the profile counts fuses.
  [[noreturn]] void FailAt(int r, int b, const std::string& text) {
    if (p_.progressInFuses) job_.report.Progress(int64_t(b) * row_.rowBits + r);
    throw OperationFailed(text);
  }

  // The chip's output pins let go of (queued): the chip outside edit mode
  // may drive them. The power-downs that follow let go of them too and take
  // them low once Vcc is off.
  void ReleaseOutputs() {
    if (t_.outputPins == 0) return;
    job_.link.ChipDrives(t_.outputPins);
    for (int pin = 1; pin <= 40; ++pin)
      if ((t_.outputPins >> (pin - 1)) & 1) job_.link.QueueCmd4(OpCtlWrite, CtlPinRelease, uint8_t(pin), 0);
  }
  // With the edit voltage up (the chip's outputs off): its output pins
  // driven again at their latched levels, but the one the chip shifts its
  // verify data out on, which each read lets go of anyway (queued).
  void DriveOutputs() {
    for (int pin = 1; pin <= 40; ++pin)
      if (((t_.outputPins >> (pin - 1)) & 1) && pin != t_.readReleasePin)
        job_.link.QueueCmd4(OpCtlWrite, CtlPinDrive, uint8_t(pin), 0);
  }

  void VccUp() {
    lnk::Link& l = job_.link;
    l.NamePowerDown(OwnPowerDown());
    if (p_.vccUp) {
      ReleaseOutputs();
      p_.vccUp(job_, row_);
    } else {
      // Vcc first: pins high on the unpowered chip would feed it through
      // its inputs. Then every pin high but the ground (the outputs only in
      // their latches until the edit voltage is up).
      ReleaseOutputs();
      family::RaiseVcc(job_, row_.vccPin);
      l.QueueCmd1(OpWait10ms);
      l.DriveAllPins(1);
      l.PinLow(p_.gndPin);
    }
    l.FlushQueue();
  }

  void VppUp() {
    lnk::Link& l = job_.link;
    if (p_.vppUp) p_.vppUp(job_, row_);
    else family::RaiseVpp(job_, row_.vppPin);
    DriveOutputs();
    l.FlushQueue();
  }

  void PowerUp() {
    VccUp();
    VppUp();
  }

  // Vpp back on inside the work (a row write per Vpp pulse): the
  // over-current check follows every rise, so a fault there ends the
  // operation with the supplies off and the user told, never a pass.
  void VppOnChecked() {
    family::RaiseVpp(job_, row_.vppPin);
    DriveOutputs();
  }
  void CurrentChecked() {
    family::CheckOverCurrent(job_);
  }

  // Runs the operation (each supply's rise in its power-up is checked).
  family::Result Execute(Operation& op) { return family::Execute(op, job_); }

  // Vpp off, then the transfer's ports (the image drives their pins,
  // released ones too) and every pin but Vcc low while Vcc still feeds the
  // chip (a port write may have taken the Vcc pin's own driver low, which
  // then no longer holds the chip up), then Vcc off.
  //
  // A chip with output pins (outputPins) lets go of them before Vpp goes:
  // out of edit mode it runs its design. Its ports are written low only
  // once Vcc is off (the image drives a port's pins, released ones too),
  // their pins already low by the power-down's pin commands.
  //
  // Named to the link at the power-up (VccUp), so that an over-current's
  // and a link failure's ends go down so too.
  lnk::Link::PartPowerDown OwnPowerDown() const {
    std::vector<int> ports;
    for (const auto* steps : {&t_.writeAddress, &t_.readAddress, &t_.readVerify})
      for (const PortStep& s : *steps) ports.push_back(s.port);
    return [outputs = t_.outputPins, ports, vccPin = row_.vccPin & 0x7F](lnk::Link& l) {
      if (outputs != 0) {
        l.ChipDrives(outputs);
        for (int pin = 1; pin <= 40; ++pin)
          if ((outputs >> (pin - 1)) & 1) l.QueueCmd4(OpCtlWrite, CtlPinRelease, uint8_t(pin), 0);
      }
      l.SetVppPin(0);
      if (outputs == 0)
        for (int port : ports) l.WritePort(port, 0);
      std::vector<int> lowFirst;
      for (int pin = 1; pin <= 40; ++pin)
        if (pin != vccPin && !((outputs >> (pin - 1)) & 1)) lowFirst.push_back(pin);
      l.PowerDown(lowFirst);
      if (outputs != 0) {
        for (int port : ports) l.WritePort(port, 0);
        l.FlushQueue();
      }
    };
  }
  void PinsOff() { OwnPowerDown()(job_.link); }

  void WriteRow(int row, int count) {
    if (count < 0 || size_t(count) > io_.Shift.size()) throw std::out_of_range("row longer than the shift buffer");
    lnk::Link& l = job_.link;
    if (t_.vppPerRow) VppOnChecked();
    if (t_.writeRow) {
      t_.writeRow(io_, row, count);
    } else {
      if (t_.writeReleasePin) l.SetPinReleased(t_.writeReleasePin, 1);
      for (const PortStep& s : t_.writeAddress) l.WritePort(s.port, s.Value(row));
      for (int k = 0; k < count; ++k) {
        if (io_.ShiftBit(k)) l.PinHigh(t_.dataPin);
        else l.PinLow(t_.dataPin);
        l.PinHigh(t_.clockPin);
        l.PinLow(t_.clockPin);
      }
      if (t_.flushBeforeStrobe) l.FlushQueue();
      l.PinLow(t_.strobePin);
      for (int i = 0; i < t_.strobeWaits10ms; ++i) l.QueueCmd1(OpWait10ms);
      l.PinHigh(t_.strobePin);
      l.FlushQueue();
    }
    if (t_.vppPerRow) {
      ReleaseOutputs();
      l.SetVppPin(0);
    }
  }

  void ReadRow(int row, int count) {
    if (count < 0 || size_t(count) > io_.Shift.size()) throw std::out_of_range("row longer than the shift buffer");
    if (t_.readRow) {
      t_.readRow(io_, row, count);
      return;
    }
    lnk::Link& l = job_.link;
    for (const PortStep& s : t_.readAddress) l.WritePort(s.port, s.Value(row));
    if (t_.readReleasePin) l.SetPinReleased(t_.readReleasePin, 1);
    for (const PortStep& s : t_.readVerify) l.WritePort(s.port, s.Value(row));
    l.PinLow(t_.strobePin);
    l.PinHigh(t_.strobePin);
    const std::span<uint8_t> reply = l.ReplyBuffer();
    for (int block = 0; block * 64 < count; ++block) {
      const int bits = std::min(64, count - block * 64);
      for (int i = 0; i < bits; ++i) {
        l.QueueCmd1(t_.sampleOp);
        l.PinHigh(t_.clockPin);
        l.PinLow(t_.clockPin);
      }
      l.ReadReply(lnk::Window(reply, size_t(block) * 64, 64));
    }
    for (int k = 0; k < count; ++k) io_.Shift[size_t(k)] = (reply[size_t(k)] & t_.sampleMask) ? '1' : '0';
  }

  void WriteArchitectureRow() {
    for (int k = 0; k < p_.architectureBits; ++k) io_.Shift.at(size_t(k)) = '1';
    for (const ArchitectureBit& a : p_.architecture) io_.Shift.at(size_t(a.bit)) = Fuse(ArraySize() + a.fuseOffset);
    WriteRow(p_.architectureRow, p_.architectureBits);
  }

  void ReadArchitectureRow() {
    ReadRow(p_.architectureRow, p_.architectureBits);
    for (const ArchitectureBit& a : p_.architecture) SetFuse(ArraySize() + a.fuseOffset, io_.Shift.at(size_t(a.bit)));
  }

  void WriteSignatureRow() {
    const int bits = row_.rowBits, ues = SignatureBits();
    for (int b = 0; b < bits; ++b) io_.Shift[size_t(b)] = b < ues ? SignatureFuse(b) : '1';
    WriteRow(row_.rowCount, bits);
  }

  // Signature bit b as the map sets it: erased where the loaded map ends
  // before the signature (the buffer past a file's fuses holds no design).
  char SignatureFuse(int b) const {
    const int32_t loaded = job_.services.LoadedFuseCount();
    if (p_.takesMapWithoutSignature && loaded > 0 && loaded == ArraySize() + p_.signatureOffset) return '1';
    return Fuse(ArraySize() + p_.signatureOffset + b);
  }

  int SignatureBits() const { return p_.signatureBits > 0 ? std::min(p_.signatureBits, row_.rowBits) : row_.rowBits; }

  bool ArchitectureRowEquals() {
    ReadRow(p_.architectureRow, p_.architectureBits);
    for (const ArchitectureBit& a : p_.architecture)
      if (io_.Shift.at(size_t(a.bit)) != Fuse(ArraySize() + a.fuseOffset)) return false;
    return true;
  }

  bool ArchitectureRowBlank() {
    ReadRow(p_.architectureRow, p_.architectureBits);
    for (const ArchitectureBit& a : p_.architecture)
      if (io_.Shift.at(size_t(a.bit)) != '1') return false;
    return true;
  }

  // The frame of every operation: the contact check with the row's mask,
  // the step text, the power-up (the current checked at each rise, Read's
  // too: an over-current switches the supplies off whatever the
  // operation), and both pins off at every end.
  Operation Base(const std::string& stepText) {
    Operation op;
    op.contactCheck = [this] { return job_.services.ContactCheck(p_.gndPin, row_.contactMask); };
    op.stepText = stepText;
    op.powerUp = [this] { PowerUp(); };
    op.switchOff = [this] { PinsOff(); };
    return op;
  }

  family::Result Read() {
    const FuseMapTexts& T = p_.texts;
    Operation op = Base(T.reading);
    op.resetsErrorFlag = false;
    op.work = [&] {
      FillNewMap(job_, p_.bufferFuses);
      const int rows = row_.rowCount, bits = row_.rowBits;
      ReadArray([&](int r, int b, char bit) { SetFuse(ArrayFuse(r, b), bit); });
      if (p_.readArchitecture) ReadArchitectureRow();
      if (p_.readSignature) {
        ReadRow(rows, bits);
        for (int b = 0; b < SignatureBits(); ++b) SetFuse(ArraySize() + p_.signatureOffset + b, io_.Shift[size_t(b)]);
      }
      PinsOff();
      job_.report.Status(T.read);
    };
    return Execute(op);
  }

  family::Result Blank() {
    const FuseMapTexts& T = p_.texts;
    Operation op = Base(T.blanking);
    op.work = [&] {
      ReadArray([&](int r, int b, char bit) {
        if (bit != '1') FailAt(r, b, T.notBlank);
      });
      if (p_.checkArchitecture && !ArchitectureRowBlank()) throw OperationFailed(T.architectureNotBlank);
      job_.report.Status(T.blankOk);
    };
    return Execute(op);
  }

  family::Result Erase() {
    const FuseMapTexts& T = p_.texts;
    Operation op = Base(T.erasing);
    op.work = [&] {
      if (p_.erase) {
        p_.erase(job_.link, row_);
        job_.link.FlushQueue();
        PinsOff();
        job_.report.Status(T.erased);
        return;
      }
      for (int attempt = 0; attempt < p_.eraseTries; ++attempt) {
        io_.Shift[0] = p_.eraseBit;
        WriteRow(p_.eraseRow, 1);
        for (int i = 0; i < p_.eraseWaits100ms; ++i) job_.link.QueueCmd1(OpWait100ms);
        // The row write took Vpp off its pin; the chip answers a read only in
        // edit mode, so without it the check would read the pull-ups as blank.
        if (t_.vppPerRow) VppOnChecked();
        if (ArchitectureRowBlank()) {
          PinsOff();
          job_.report.Status(T.erased);
          return;
        }
      }
      throw OperationFailed(T.erasing);  // the status line keeps its text
    };
    return Execute(op);
  }

  family::Result Write() {
    const FuseMapTexts& T = p_.texts;
    Operation op = Base(T.writing);
    op.resetsErrorFlag = false;  // a write reports no result of its own
    op.work = [&] {
      const int rows = row_.rowCount, bits = row_.rowBits;
      for (int r = 0; r < rows; ++r) {
        job_.report.Progress(p_.progressInFuses ? int64_t(r) * bits : r);
        for (int b = 0; b < bits; ++b) io_.Shift[size_t(b)] = Fuse(ArrayFuse(r, b));
        WriteRow(r, bits);
      }
      ProgressAtEnd();
      WriteArchitectureRow();
      WriteSignatureRow();  // the signature row last
      // The rows read back as the verify reads them, from a fresh power-up:
      // a chip that took nothing (a secured part hides its array and takes
      // no rows) fails here, never "done".
      PinsOff();
      PowerUp();
      CurrentChecked();
      CompareWithMap();
      PinsOff();
      job_.report.Status(T.written);
    };
    return Execute(op);
  }

  family::Result Verify() {
    const FuseMapTexts& T = p_.texts;
    Operation op = Base(T.verifying);
    op.work = [&] {
      CompareWithMap();
      job_.report.Status(T.verified);
    };
    return Execute(op);
  }

  // The array, the architecture row and the signature (where the profile
  // compares them) against the map in the buffer; the first difference
  // fails with its text.
  void CompareWithMap() {
    const FuseMapTexts& T = p_.texts;
    ReadArray([&](int r, int b, char bit) {
      if (bit != Fuse(ArrayFuse(r, b))) FailAt(r, b, WithNumber(T.verifyRowFailed, r));
    });
    if (p_.checkArchitecture && !ArchitectureRowEquals()) throw OperationFailed(T.architectureDiffers);
    if (p_.verifySignature) {
      ReadRow(row_.rowCount, row_.rowBits);
      for (int b = 0; b < SignatureBits(); ++b)
        if (io_.Shift[size_t(b)] != SignatureFuse(b)) throw OperationFailed(T.signatureDiffers);
    }
  }

  family::Result Secure() {
    const FuseMapTexts& T = p_.texts;
    Operation op = Base("");
    op.resetsErrorFlag = false;
    op.work = [&] {
      io_.Shift[0] = p_.securityBit;
      WriteRow(p_.securityRow, 1);
      if (p_.checkSecurity) {
        // A secured chip hides its array: every fuse reads '1' (or, on the
        // parts that read zeros when secured, '0'). The first fuse that
        // reads otherwise than the ones before it shows the array still
        // readable.
        PinsOff();
        PowerUp();
        CurrentChecked();
        char hidden = 0;
        ReadArray([&](int r, int b, char bit) {
          if (hidden == 0) hidden = bit;
          if (bit != hidden) FailAt(r, b, T.secureFailed);
        });
      }
      PinsOff();
      job_.report.Status(T.secured);
    };
    return Execute(op);
  }

  // A new map: the first `count` fuses '1' (cut to the buffer).
  static void FillNewMap(Job& job, int count) {
    const size_t n = std::min(job.buffer.size(), size_t(std::max(0, count)));
    std::fill_n(job.buffer.begin(), n, uint8_t('1'));
  }

 private:
  const FuseMapProfile& p_;
  const FuseMapRow& row_;
  const RowTransfer& t_;
  Job& job_;
  RowIo io_;
};

}  // namespace

const RowTransfer* FuseMapEngine::TransferOf(const FuseMapRow& row) const {
  if (row.transfer == Transfer::None) return nullptr;
  for (const RowTransfer& t : profile_.transfers)
    if (t.transfer == row.transfer) return &t;
  return nullptr;
}

family::Result FuseMapEngine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write) return {};
  // A row that transfers nothing refuses every operation with its own text.
  const FuseMapRow& row = job.RowAs<FuseMapRow>();
  if (!TransferOf(row)) return {};
  const int32_t loaded = job.services.LoadedFuseCount();
  if (loaded > 0 && loaded != MapFuses(row) && loaded != MapFusesWithoutSignature(row))
    return family::Result::Failed(family::Outcome::Refused, cpldtext::kJedNotFitting);
  return {};
}

family::Result FuseMapEngine::Setup(Job& job) {
  const FuseMapRow& row = job.RowAs<FuseMapRow>();
  // A map already in the fuse window (a loaded JEDEC file) stays.
  if (!job.services.BufferWindowOpen()) Worker::FillNewMap(job, profile_.bufferFuses);
  return family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    job.report.Status(job.link.Connected() ? "OK " : text::kNotConnected);
    job.link.LoadFpgaImage(profile_.image);
    job.link.SetGndPin(profile_.gndPin);
    job.link.SetVccMillivolts(profile_.vccMillivolts);
    job.link.SetVppMillivolts(row.vppMillivolts);
    job.link.FlushQueue();
  });
}

// The write programs the fuse window's map.
family::Needs FuseMapEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write, .noBufferText = text::kWriteNeedsJed,
          .autoText = text::kAutoNeedsFile,
          .stepText = profile_.texts.writing.c_str()};
}

family::Result FuseMapEngine::Run(family::OpId op, Job& job) {
  const FuseMapRow& row = job.RowAs<FuseMapRow>();
  const RowTransfer* t = TransferOf(row);
  if (!t) {
    // Nothing could be transferred: refuse rather than compare stale bits.
    job.report.Status(row.refusal[0] != 0 ? row.refusal : text::kNoRowTransfer);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Worker w(profile_, row, *t, job);
  switch (op) {
    case family::op::Read: return w.Read();
    case family::op::Blank: return w.Blank();
    case family::op::Erase: return w.Erase();
    case family::op::Write: return w.Write();
    case family::op::Verify: return w.Verify();
    case family::op::Protect: return w.Secure();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t FuseMapEngine::JobEnd(const std::any& row) const {
  return std::max(0, MapFuses(std::any_cast<const FuseMapRow&>(row)) - 1);
}

int64_t FuseMapEngine::ProgressMaximum(const std::any& row) const {
  const FuseMapRow& r = std::any_cast<const FuseMapRow&>(row);
  if (profile_.progressInFuses) return ArraySize(r);
  return std::max(0, r.rowCount - 1);
}

}  // namespace pld
