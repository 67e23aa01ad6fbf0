// The S3F serial protocol and its window's engine.
#include "families/mcu_other/S3fEngine.h"

#include <functional>

#include "families/common/Operation.h"
#include "families/mcu_other/SonixTexts.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

namespace text = sonix_text;
using family::Job;
using family::OperationFailed;

constexpr int kBlockBytes = kFrameBlockBytes;

}  // namespace

void S3fWire::NinthClock() {
  LineHigh(2);
  LineLow(2);
}

void S3fWire::SendByte(uint8_t b) {
  for (int bit = 7; bit >= 0; --bit) {
    Line(1, (b >> bit) & 1);
    LineHigh(2);
    LineLow(2);
  }
  NinthClock();
  link().QueueCmd1(OpWait10us);
}

void S3fWire::EndTransfer() {
  link().QueueCmd1(OpWaitShort);
  LineHigh(1);
  LineHigh(2);
  LineLow(1);
  LineLow(2);
  link().QueueCmd1(OpWaitShort);
}

namespace {

// The socket pins of the package's ports: all but VDD, VSS and TEST.
uint64_t PortsOf(const SonixRow& row) {
  uint64_t ports = row.ContactMask;
  for (int supply : {int(row.VccPin), int(row.GndPin), int(row.VppPin)})
    if (supply >= 1 && supply <= 64) ports &= ~(uint64_t(1) << (supply - 1));
  return ports;
}

void EachPin(uint64_t pins, const std::function<void(int)>& f) {
  for (int pin = 1; pin <= 64; ++pin)
    if ((pins >> (pin - 1)) & 1) f(pin);
}

}  // namespace

// With VDD on and TEST below its programming level the part leaves its
// power-on reset and runs its program, and no S3F document names a reset
// pin that could hold it: every port of the package is let go of from
// before VDD until TEST is at its programming level, and again from before
// TEST goes until VDD has gone, so no driver meets a port the program
// drives.
void S3fWire::PowerUp(const SonixRow& row, family::Services& services) {
  // The image's lines are not written meanwhile: line 3, let go of, is
  // pulled high, as the entry wants it. The lines then take their levels,
  // the clock first (the part takes a bit at the clock's rise, a start or
  // a stop at a data edge with the clock high).
  const uint64_t ports = PortsOf(row);
  EachPin(ports, [this](int pin) { link().SetPinReleased(pin, 1); });
  link().SetVccPin(0);
  link().QueueWaitMs(5);
  // Every end of the session from here on, an over-current's and a link
  // failure's too, goes down as Off does.
  link().NamePowerDown([ports](lnk::Link& l) { S3fWire(l).Down(ports); });
  link().ChipDrives(ports);
  family::RaiseVcc(link(), services, row.VccPin);
  link().QueueWaitMs(15);
  family::RaiseVpp(link(), services, row.VppPin);
  LineLow(2);
  LineLow(1);
  LineLow(4);
  LineHigh(3);
  EachPin(ports, [this](int pin) { link().SetPinReleased(pin, 0); });
  link().QueueWaitMs(12);
}

void S3fWire::Off(const SonixRow& row) { Down(PortsOf(row)); }

void S3fWire::Down(uint64_t ports) {
  // The clock low first (no rise), and SDAT, the open-drain line the part
  // sends on, let go of and left so: an end in the middle of a read stream
  // (a link failure's) finds the part sending, and the read line, let go of
  // with the other ports, is pulled high again while the part is still in
  // tool mode. The other lines low (no data edge with the clock high), then
  // every port let go of before TEST goes, in the lines' transfer: an end
  // that finds the part running outside tool mode (a link failure before
  // TEST came up, or while it went) meets it with no driver, and for no
  // longer than one transfer. The power-down takes TEST off and VDD in
  // one transfer (no transfer between them to lose, and the part runs for
  // no more than the commands between them) and the ports low once VDD is
  // off.
  LineLow(2);
  LineHigh(1);
  LineLow(4);
  LineLow(3);
  link().ChipDrives(ports);
  EachPin(ports, [this](int pin) { link().QueueCmd4(OpCtlWrite, CtlPinRelease, static_cast<uint8_t>(pin), 0); });
  link().FlushQueue();
  link().PowerDown({}, false);
}

void S3fWire::StartTransfers() {
  LineHigh(1);
  LineHigh(2);
  LineLow(1);
  LineLow(2);
  link().QueueCmd1(OpWaitShort);
  LineHigh(2);
  LineHigh(1);
  LineLow(2);
  LineLow(1);
  link().QueueCmd1(OpWait1ms);
}

void S3fWire::QueueByteRead() {
  ShiftByte(0xFF);
  link().QueueCmd1(OpSample1);
  NinthClock();
}

family::Result S3fEngine::RunOp(family::OpId op, Job& job) {
  const SonixSetup& s = SetupOf(job);
  const SonixRow& row = s.row;
  const int32_t last = s.last;
  S3fWire wire(job.link);

  // The entry: contact and current checked before the supplies, the
  // current again after them, then the transfer start.
  auto entry = [&](const char* stepText) {
    family::Operation o = SonixSkeleton(job, stepText);
    const auto contact = o.contactCheck;
    o.contactCheck = [&job, contact] {
      const int c = contact();
      if (c == 0 || !job.services.OverCurrentOk()) return 0;
      return c;
    };
    o.powerUp = [&] { wire.PowerUp(row, job.services); };
    o.switchOff = [&] { wire.Off(row); };
    return o;
  };
  auto sendCommand = [&](std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) wire.SendByte(b);
  };
  // The read command and the stream's blocks, each checked by `block`.
  auto readStream = [&](const std::function<void(int32_t, int32_t, std::span<const uint8_t>)>& block) {
    sendCommand({0x61, 0x00, 0x00});
    // SDAT let go of (the address's last bit held it low) before the chip
    // sends on it; the clock is low: no stop.
    wire.LineHigh(1);
    wire.LineHigh(4);
    ForEachBlock(job, last, [&](int32_t a, int32_t n) {
      for (int32_t k = 0; k < n; ++k) wire.QueueByteRead();
      std::array<uint8_t, kBlockBytes> reply{};
      job.link.ReadReply(reply);
      block(a, n, std::span<const uint8_t>(reply).first(size_t(n)));
    });
  };

  switch (op) {
    case family::op::Read: {
      family::Operation o = entry(text::kReading);
      o.work = [&] {
        wire.StartTransfers();
        readStream([&](int32_t a, int32_t n, std::span<const uint8_t> got) {
          std::copy(got.begin(), got.end(), job.Bytes(a, n).begin());
        });
        wire.EndTransfer();
        job.report.Progress(last);
        wire.Off(row);
        job.report.Status(text::kOk);
      };
      return family::Execute(o, job);
    }
    case family::op::Blank:
    case family::op::Verify: {
      const bool verify = op == family::op::Verify;
      family::Operation o = entry(verify ? text::kVerifying : text::kBlankChecking);
      o.work = [&] {
        wire.StartTransfers();
        readStream([&](int32_t a, int32_t n, std::span<const uint8_t> got) {
          try {
            CheckBlock(got, job.Bytes(a, n), verify);
          } catch (const OperationFailed&) {
            wire.EndTransfer();  // the transfer ends before the supplies go
            throw;
          }
        });
        wire.EndTransfer();
        job.report.Progress(last);
        job.report.Status(text::kRight);
      };
      return family::Execute(o, job);
    }
    case family::op::Write: {
      family::Operation o = entry(text::kWriting);
      // The write's own contact check comes before the entry's.
      const auto entryChecks = o.contactCheck;
      o.contactCheck = [&job, row, entryChecks] {
        if (job.services.ContactCheck(row.GndPin, row.ContactMask) == 0) return 0;
        return entryChecks();
      };
      o.resetsErrorFlag = false;
      o.work = [&] {
        wire.StartTransfers();
        sendCommand({0x60, 0x00, 0x00});
        job.link.QueueWaitMs(2);
        const std::span<const uint8_t> image = job.Bytes(0, last + 1);
        for (int32_t i = 0; i <= last; ++i) {
          if (i % kFrameWriteFlushBytes == 0) {
            job.report.Progress(i);
            job.link.FlushQueue();
          }
          wire.ShiftByte(image[size_t(i)]);
          wire.NinthClock();
          for (int k = 0; k < 4; ++k) job.link.QueueCmd1(OpWait10us);
        }
        job.link.FlushQueue();
        // Read back from a new entry: a byte the chip did not take (a
        // write-protected part keeps its bytes, a read-protected one shows
        // none of them) is no pass.
        wire.Off(row);
        wire.PowerUp(row, job.services);
        family::CheckOverCurrent(job);
        wire.StartTransfers();
        readStream([&](int32_t a, int32_t n, std::span<const uint8_t> got) {
          try {
            CheckBlock(got, job.Bytes(a, n), true);
          } catch (const OperationFailed&) {
            wire.EndTransfer();
            throw;
          }
        });
        wire.EndTransfer();
        job.report.Progress(last);
        job.report.Status(text::kOk);
      };
      return family::Execute(o, job);
    }
    case family::op::Erase: {
      family::Operation o = entry("");
      o.resetsErrorFlag = false;
      o.work = [&] {
        wire.StartTransfers();
        sendCommand({0xE0, 0x15, 0x55, 0xAA});
        job.link.QueueWaitMs(65);
        wire.EndTransfer();
        wire.Off(row);
        job.report.Status(text::kEraseOk);
      };
      return family::Execute(o, job);
    }
    case family::op::Protect: {
      job.report.Status(text::kProtecting);
      const int64_t ticked = job.options.Get(kS3fProtections);
      // Each protection is a power cycle of its own.
      for (size_t k = 0; k < kS3fProtectionCodes.size(); ++k) {
        if (((ticked >> k) & 1) == 0) continue;
        family::Operation o = entry("");
        const uint8_t code = kS3fProtectionCodes[k];
        o.work = [&, code] {
          wire.StartTransfers();
          sendCommand({0xE0, 0x0E, code, 0x00});
          job.link.QueueWaitMs(10);
          wire.Off(row);
        };
        const family::Result r = family::Execute(o, job);
        if (!r.ok()) return r;
      }
      job.report.Status(text::kProtectOk);
      return {.outcome = family::Outcome::Done, .errorFlag = 0, .message = {}};
    }
    default:
      return family::Result::Failed(family::Outcome::Refused);
  }
}

}  // namespace mcu_other
