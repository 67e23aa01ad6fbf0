// The Sonix OTP driver and its window's engine.
#include "families/mcu_other/SonixOtpEngine.h"

#include <array>
#include <string_view>

#include "families/mcu_other/SonixTexts.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

namespace text = sonix_text;
using family::Job;

constexpr int kOperatingVccMv = 4400;

// The socket pins of each image's data port, bit 0 first.
std::array<int, 8> DataPortPins(const SonixRow& row) {
  const std::string_view image = row.Image;
  if (image == "sn8p1602.bit") return {20, 21, 22, 23, 26, 27, 28, 29};
  if (image == "sn8p1702.bit") return {19, 20, 22, 23, 25, 26, 27, 28};
  if (image == "sn8p1702a.bit") return {20, 22, 23, 25, 26, 27, 28, 29};
  if (image == "sn8p1602pin20.bit") return {19, 20, 21, 22, 23, 26, 27, 28};
  if (image == "sn8p1604.bit") return {17, 18, 19, 20, 21, 22, 23, 25};
  return {};
}

}  // namespace

void SonixOtpWire::Enter(const SonixRow& row, family::Services& services) {
  lnk::Link& l = link();
  l.SetVccMillivolts(kOperatingVccMv);
  // VDD first: a line high on the unpowered chip would feed it through its
  // input. Then the entry's lines, VPP last. Every end of the session goes
  // down as Off does.
  NameImageLinesOff(l, {0}, false);
  family::RaiseVccWith(l, services, row.VccPin, {}, row.VppPin, true);
  // The data port's pins free for the chip's reads (the image drives them
  // itself while line 1 is low).
  for (int pin : DataPortPins(row)) ReleaseForChip(pin);
  LineHigh(1);
  LineLow(1);
  for (int n : {9, 8, 7, 5, 3}) LineHigh(n);
  for (int i = 0; i < 4; ++i) l.QueueCmd1(OpWait1ms);
  family::RaiseVpp(l, services, row.VppPin);
  for (int i = 0; i < 2; ++i) l.QueueCmd1(OpWait1ms);
  LineLow(5);
  l.FlushQueue();
}

void SonixOtpWire::Sample() {
  LineLow(8);
  link().QueueCmd1(OpSample1);
  LineHigh(8);
}

void SonixOtpWire::Pulse() {
  LineLow(9);
  for (int i = 0; i < 4; ++i) link().QueueCmd1(OpWait10us);
  LineHigh(9);
}

void SonixOtpWire::SkipAddresses(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    AddressClock();
    if (i % 256 == 255) link().FlushQueue();
  }
}

void SonixOtpWire::WriteByte(uint8_t b) {
  link().WritePort(0, b);
  Pulse();
  AddressClock();
}

void SonixOtpWire::ReadWord() {
  if (halves_) {
    LineLow(3);
    Sample();
    LineHigh(3);
    Sample();
    AddressClock();
    return;
  }
  for (int i = 0; i < 2; ++i) {
    Sample();
    AddressClock();
  }
}

void SonixOtpWire::WriteWord(uint8_t first, uint8_t second) {
  if (halves_) {
    link().WritePort(0, first);
    LineLow(3);
    link().WritePort(0, second);
    LineHigh(3);
    Pulse();
    AddressClock();
    return;
  }
  for (uint8_t b : {first, second}) {
    link().WritePort(0, b);
    Pulse();
    AddressClock();
  }
}

const char* SonixOtpEngine::NotConnectedText() const { return text::kOtpNotConnected; }

family::Result SonixOtpEngine::RunOp(family::OpId op, Job& job) {
  const SonixSetup& s = SetupOf(job);
  const int32_t last = s.last;
  SonixOtpWire wire(job.link, s.halves);
  // The blocks of [0, last] read with line 1 high: `check(a, n, got)`.
  auto readBlocks = [&](const std::function<void(int32_t, int32_t, std::span<const uint8_t>)>& check) {
    wire.LineHigh(1);
    ForEachBlock(job, last, [&](int32_t a, int32_t n) {
      for (int32_t j = 0; j < n; j += 2) wire.ReadWord();
      std::array<uint8_t, kFrameBlockBytes> got{};
      job.link.ReadReply(got);
      check(a, n, std::span<const uint8_t>(got).first(size_t(n)));
    });
    job.report.Progress(last);
  };
  // The first byte that differs from `want` (FFh for a blank check).
  auto compare = [&](const char* failure, bool verify) {
    return [&, failure, verify](int32_t a, int32_t n, std::span<const uint8_t> got) {
      const std::span<const uint8_t> buffer = job.Bytes(a, n);
      for (int32_t i = 0; i < n; ++i) {
        if (got[size_t(i)] == (verify ? buffer[size_t(i)] : 0xFF)) continue;
        job.report.Progress(a + i);
        throw family::OperationFailed(failure);
      }
    };
  };

  family::Operation o = SonixSkeleton(job, "");
  o.switchOff = [&job] { SonixOtpWire(job.link, false).Off(); };
  o.powerUp = [&] { wire.Enter(s.row, job.services); };
  switch (op) {
    case family::op::Read:
      o.stepText = text::kReading;
      o.resetsErrorFlag = false;
      o.work = [&] {
        readBlocks([&](int32_t a, int32_t n, std::span<const uint8_t> got) {
          std::copy(got.begin(), got.end(), job.Bytes(a, n).begin());
        });
        wire.Off();
        job.report.Status(text::kOk);
      };
      break;
    case family::op::Blank:
    case family::op::Verify: {
      const bool verify = op == family::op::Verify;
      o.stepText = verify ? text::kVerifying : text::kBlankChecking;
      o.work = [&, verify] {
        readBlocks(compare(verify ? text::kVerifyFailed : text::kOtpNotBlank, verify));
        job.report.Status(text::kOk);
      };
      break;
    }
    case family::op::Write:
      o.stepText = text::kWriting;
      o.work = [&] {
        // The protection option: bit 3 of the image's last byte, 1 for
        // "不加密", 0 for "加密".
        const bool protect = job.options.Get(kSonixProtect) != 0;
        uint8_t& option = job.Bytes(last, 1)[0];
        option = protect ? uint8_t(option & ~0x08) : uint8_t(option | 0x08);
        const std::span<const uint8_t> image = job.Bytes(0, int64_t(last) + 1);
        // The image goes in and is read back in a new entry; under "加密"
        // with the protection bit still 1, and only then is the bit
        // programmed (see the header): a protected part is not verified
        // after the fact.
        auto byteAt = [&](int32_t i) { return protect && i == last ? uint8_t(image[size_t(i)] | 0x08) : image[size_t(i)]; };
        wire.LineLow(1);
        for (int32_t i = 0; i < last; i += 2) {
          if (i % kFrameWriteFlushBytes == 0) {
            job.report.Progress(i);
            job.link.FlushQueue();
          }
          wire.WriteWord(byteAt(i), byteAt(i + 1));
        }
        job.link.FlushQueue();
        job.report.Progress(last);
        auto reenter = [&] {
          wire.Off();
          wire.Enter(s.row, job.services);
          family::CheckOverCurrent(job);
        };
        job.report.Status(text::kVerifying);
        reenter();
        readBlocks([&](int32_t a, int32_t n, std::span<const uint8_t> got) {
          for (int32_t i = 0; i < n; ++i) {
            if (got[size_t(i)] == byteAt(a + i)) continue;
            job.report.Progress(a + i);
            throw family::OperationFailed(text::kVerifyFailed);
          }
        });
        if (!protect) {
          job.report.Status(text::kOk);
          return;
        }
        job.report.Status(text::kProtecting);
        reenter();
        wire.LineLow(1);
        if (s.halves) {
          // One address a word: the last word again, its second byte with
          // the bit cleared (programming only takes bits to 0).
          wire.SkipAddresses((last - 1) / 2);
          wire.WriteWord(image[size_t(last) - 1], image[size_t(last)]);
        } else {
          wire.SkipAddresses(last);
          wire.WriteByte(image[size_t(last)]);
        }
        job.link.FlushQueue();
        job.report.Progress(last);
        job.report.Status(text::kVerifiedBeforeProtect);
      };
      break;
    default:
      return family::Result::Failed(family::Outcome::Refused);
  }
  return family::Execute(o, job);
}

}  // namespace mcu_other
