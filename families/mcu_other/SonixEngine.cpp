// The Sonix serial protocol and its window's engine.
#include "families/mcu_other/SonixEngine.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "families/common/Operation.h"
#include "families/mcu_other/SonixTexts.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

namespace text = sonix_text;
using family::Job;

constexpr int kBlockBytes = kFrameBlockBytes;

}  // namespace

uint8_t DoubledNibble(unsigned nibble) {
  static constexpr uint8_t kBit[4] = {0x03, 0x0C, 0x30, 0xC0};  // bit 0 .. bit 3
  uint8_t b = 0;
  for (int bit = 0; bit < 4; ++bit)
    if ((nibble >> bit) & 1) b |= kBit[bit];
  return b;
}

void SonixWire::ShiftDoubledWord(uint16_t w) {
  for (int shift = 12; shift >= 0; shift -= 4) ShiftByte(DoubledNibble((w >> shift) & 0xF));
}

void SonixWire::SendKeyBits(uint8_t a, uint8_t b) {
  for (int bit = 7; bit >= 0; --bit) {
    Line(5, (b >> bit) & 1);
    Line(1, (a >> bit) & 1);
    LineHigh(2);
    LineLow(2);
  }
  link().QueueCmd1(OpWait10us);
}

void SonixWire::EntryLines() {
  LineHigh(6);
  LineLow(2);
  LineLow(3);
  LineLow(4);
}

namespace {

// The image's pin of the chip's data out (its input register's line).
int FromChipPin(const SonixRow& row) {
  const std::string_view image = row.Image;
  if (image == "sn8p2602a.bit") return 26;
  if (image == "sn8p25pin14_16.bit") return 23;
  if (image == "sn8p2604pin28.bit") return 18;
  return 0;
}

}  // namespace

void SonixWire::PowerCycle(const SonixRow& row, family::Services& services) {
  link().SetVccPin(0);
  link().QueueWaitMs(5);
  // The reset pin held low from before VDD until VPP's rise; the chip's
  // data out free for it before it can send. Every end of the session goes
  // down as Off does.
  NameImageLinesOff(link(), {}, true);
  family::RaiseVccWith(link(), services, row.VccPin, {}, row.VppPin, true);
  ReleaseForChip(FromChipPin(row));
  link().QueueWaitMs(4);
  // The mode lines once VDD is up (a line high on the unpowered chip would
  // feed it through its input); VPP's rise reads them.
  EntryLines();
  family::RaiseVpp(link(), services, row.VppPin);
}

void SonixWire::SendKey(bool writeForm) {
  for (size_t k = 0; k < kSonixReadKey.size(); ++k) {
    const std::array<uint8_t, 2>& pair = writeForm && k + 1 == kSonixReadKey.size() ? kSonixWriteLastPair : kSonixReadKey[k];
    SendKeyBits(pair[0], pair[1]);
  }
}

void SonixWire::StartReading() {
  LineLow(6);
  link().FlushQueue();
  for (int i = 0; i < 8; ++i) ShiftByte(0x00);
}

void SonixWire::QueueWordRead(uint16_t wordAddress) {
  ShiftDoubledWord(wordAddress);
  ShiftByte(0xFF);
  ShiftByte(0xFF);
  link().QueueCmd1(OpSample1);  // high byte
  ShiftByte(0xFF);
  ShiftByte(0xFF);
  link().QueueCmd1(OpSample1);  // low byte
}

void SonixWire::QueueWordReadWithId(uint16_t wordAddress) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    ShiftByte(DoubledNibble((wordAddress >> shift) & 0xF));
    if (shift == 8 || shift == 0) link().QueueCmd1(OpSample1);  // the ID's high byte, its low byte
  }
  ShiftByte(0xFF);
  ShiftByte(0xFF);
  link().QueueCmd1(OpSample1);
  ShiftByte(0xFF);
  ShiftByte(0xFF);
  link().QueueCmd1(OpSample1);
}

void SonixEngine::SetupImage(Job& job) {
  job.link.QueueCmd2(SerSetupA, 8);
  job.link.QueueCmd2(SerSetupB, 8);
}

void SonixEngine::ShowOptions(Job& job) const { ShowVerifiable(job); }

family::Result SonixEngine::RunOp(family::OpId op, Job& job) {
  const SonixSetup& s = SetupOf(job);
  const SonixRow& row = s.row;
  const int32_t last = s.last;
  SonixWire wire(job.link);

  // The read form of the entry: supplies, key, line 4 high.
  auto readEntryPower = [&] {
    wire.PowerCycle(row, job.services);
    job.link.QueueWaitMs(3);
  };
  auto readEntryKey = [&] {
    wire.SendKey(false);
    job.link.QueueCmd1(OpWait10ms);
    wire.LineHigh(4);
  };
  // Reads the block [a, a + n) into dest.
  auto readBlock = [&](int32_t a, int32_t n, std::span<uint8_t> dest) {
    for (int32_t j = 0; j < n; j += 2) wire.QueueWordRead(uint16_t((a + j) / 2));
    std::array<uint8_t, kBlockBytes> reply{};
    job.link.ReadReply(reply);
    std::copy_n(reply.begin(), size_t(n), dest.begin());
  };

  // The protection bit first (bit 3 of the last word, 0: protected): a
  // protected part sends 0000h for every word, so nothing it sends is its
  // code, and a write onto it does not read back. A part that sends no ID
  // (0000h: it took no key) has not answered: its reads fail as they come.
  // The protection bit as the part reads it (1: not protected); nothing
  // when the part sent no ID.
  auto readProtectionBit = [&]() -> std::optional<bool> {
    wire.QueueWordReadWithId(uint16_t(last / 2));
    std::array<uint8_t, kBlockBytes> reply{};
    job.link.ReadReply(reply);
    if ((reply[0] | reply[1]) == 0) return std::nullopt;
    return (reply[3] & 0x08) != 0;
  };
  auto refuseWhenProtected = [&](const char* text) {
    if (readProtectionBit() == false) throw family::OperationFailed(text);
  };

  switch (op) {
    case family::op::Read: {
      family::Operation o = SonixSkeleton(job, text::kReading);
      o.switchOff = [&job] { SonixWire(job.link).Off(); };
      o.resetsErrorFlag = false;
      o.powerUp = readEntryPower;
      o.work = [&] {
        readEntryKey();
        wire.StartReading();
        refuseWhenProtected(family::kChipProtectedText);
        ForEachBlock(job, last, [&](int32_t a, int32_t n) { readBlock(a, n, job.Bytes(a, n)); });
        job.report.Progress(last);
        wire.Off();
        job.report.Status(text::kOk);
      };
      return family::Execute(o, job);
    }
    case family::op::Blank:
    case family::op::Verify: {
      const bool verify = op == family::op::Verify;
      family::Operation o = SonixSkeleton(job, verify ? text::kVerifying : "");
      o.switchOff = [&job] { SonixWire(job.link).Off(); };
      o.powerUp = readEntryPower;
      o.work = [&] {
        readEntryKey();
        wire.StartReading();
        refuseWhenProtected(family::kChipProtectedText);
        ForEachBlock(job, last, [&](int32_t a, int32_t n) {
          std::array<uint8_t, kBlockBytes> got{};
          readBlock(a, n, got);
          CheckBlock(std::span<const uint8_t>(got).first(size_t(n)), job.Bytes(a, n), verify);
        });
        job.report.Progress(last);
        job.report.Status(text::kRight);
      };
      return family::Execute(o, job);
    }
    case family::op::Write: {
      family::Operation o = SonixSkeleton(job, text::kWriting);
      o.switchOff = [&job] { SonixWire(job.link).Off(); };
      o.resetsErrorFlag = false;
      o.powerUp = [&] {
        wire.PowerCycle(row, job.services);
      };
      // The write form of the key, then the mode lines of programming.
      auto writeEntryKey = [&] {
        wire.SendKey(true);
        for (int i = 0; i < 3; ++i) job.link.QueueCmd1(OpWait10ms);
        wire.LineHigh(6);
        wire.LineLow(5);
        wire.LineLow(4);
      };
      // Off, then the entry of a form again (the current checked once Vpp
      // is on, as the first entry does).
      auto reenter = [&](bool writeForm) {
        wire.Off();
        wire.PowerCycle(row, job.services);
        job.link.QueueWaitMs(3);
        family::CheckOverCurrent(job);
        if (writeForm) writeEntryKey();
        else readEntryKey();
      };
      // One word frame and its 40 us strobe.
      auto programWord = [&](int32_t i, uint16_t word) {
        wire.ShiftDoubledWord(uint16_t(i / 2));
        wire.ShiftDoubledWord(word);
        wire.LineHigh(5);
        for (int k = 0; k < 4; ++k) job.link.QueueCmd1(OpWait10us);
        wire.LineLow(5);
      };
      o.work = [&] {
        // A protected part takes no image that would read back: its
        // protection is read in a read-form entry before a word goes in.
        job.link.QueueWaitMs(3);
        readEntryKey();
        wire.StartReading();
        refuseWhenProtected(text::kProtectedNoWrite);
        reenter(true);
        // The protection option goes into the image first: bit 3 of its
        // last byte, 1 for "不加密", 0 for "加密".
        const bool protect = job.options.Get(kSonixProtect) != 0;
        uint8_t& option = job.Bytes(last, 1)[0];
        option = protect ? uint8_t(option & ~0x08) : uint8_t(option | 0x08);
        const std::span<const uint8_t> image = job.Bytes(0, last + 1);
        // A protected part does not read back: under "加密" every word goes
        // in with the protection bit still 1, is read back against the
        // image, and only then does the last word get its protection bit.
        auto word = [&](int32_t i) {
          const uint16_t w = uint16_t(image[size_t(i)] << 8 | image[size_t(i) + 1]);
          return protect && i + 1 == last ? uint16_t(w | 0x08) : w;
        };
        for (int32_t i = 0; i < last; i += 2) {
          if (i % kFrameWriteFlushBytes == 0) {
            job.report.Progress(i);
            job.link.FlushQueue();
          }
          programWord(i, word(i));
        }
        job.link.FlushQueue();
        job.report.Progress(last);
        if (!protect) {
          job.report.Status(text::kOk);
          return;
        }
        job.report.Status(text::kVerifying);
        reenter(false);
        wire.StartReading();
        ForEachBlock(job, last, [&](int32_t a, int32_t n) {
          std::array<uint8_t, kBlockBytes> got{}, want{};
          readBlock(a, n, got);
          std::copy_n(image.begin() + a, size_t(n), want.begin());
          if (a + n - 1 == last) want[size_t(n - 1)] |= 0x08;
          CheckBlock(std::span<const uint8_t>(got).first(size_t(n)), std::span<const uint8_t>(want).first(size_t(n)),
                     true);
        });
        job.report.Status(text::kProtecting);
        reenter(true);
        programWord(last - 1, uint16_t(image[size_t(last) - 1] << 8 | image[size_t(last)]));
        job.link.FlushQueue();
        // The protection read back in a read-form entry of its own: a bit
        // that did not take leaves the part unprotected.
        reenter(false);
        wire.StartReading();
        if (readProtectionBit() != false) throw family::OperationFailed(family::kProtectionNotTakenText);
        job.report.Progress(last);
        job.report.Status(text::kVerifiedBeforeProtect);
      };
      return family::Execute(o, job);
    }
    case family::op::Identify: {
      family::Operation o = SonixSkeleton(job, "");
      o.switchOff = [&job] { SonixWire(job.link).Off(); };
      o.resetsErrorFlag = false;
      o.powerUp = readEntryPower;
      o.work = [&] {
        readEntryKey();
        wire.LineLow(6);
        for (int i = 0; i < 2; ++i) {
          wire.ShiftByte(0x00);
          wire.ShiftByte(0x00);
          job.link.QueueCmd1(OpSample1);
        }
        std::array<uint8_t, kBlockBytes> reply{};
        job.link.ReadReply(reply);
        char id[8];
        std::snprintf(id, sizeof id, text::kIdFormat, reply[0], reply[1]);
        job.report.Status(id);
      };
      return family::Execute(o, job);
    }
    default:
      return family::Result::Failed(family::Outcome::Refused);
  }
}

}  // namespace mcu_other
