// The AVR parallel protocol byte for byte on both transports: the order of
// signal changes, loads, samples and waits, and where the transfers end —
// the block reads queue a whole reply's samples before they flush.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FreshLink.h"
#include "families/avr/AvrBlocks.h"
#include "families/avr/AvrProtocol.h"
#include "families/common/Operation.h"
#include "proto/Commands.h"

namespace {

// The written bytes as commands ("L+5" line 5 set, "L-5" cleared, "P0=1a"
// port 0, "H13"/"L13" pin high/low, "D9" bus direction, "W1" 1 ms wait,
// "U10" 10 us wait, "S1" OpSample1, "B=02" BusByteOut, "BS" BusSampleData,
// "RDY13" CtlWaitPin, "IS" IcspStart, "R" OpSendReply, "|" a transfer
// boundary); 00h filler skipped.
std::string Decode(const std::vector<std::vector<uint8_t>>& writes) {
  std::string out;
  char b[16];
  for (size_t w = 0; w < writes.size(); ++w) {
    if (w) out += "| ";
    const auto& d = writes[w];
    for (size_t i = 0; i < d.size();) {
      const uint8_t c = d[i];
      if (c == OpNop) {
        ++i;
      } else if (c == OpFpgaWrite && d[i + 1] == FpgaLines) {
        std::snprintf(b, sizeof b, "L%c%d ", (d[i + 2] & 0x80) ? '+' : '-', d[i + 2] & 0x7F);
        out += b;
        i += 3;
      } else if (c == OpPortWrite) {
        std::snprintf(b, sizeof b, "P0=%02x ", d[i + 1]);
        out += b;
        i += 2;
      } else if (c == OpPinHigh || c == OpPinLow) {
        std::snprintf(b, sizeof b, "%c%d ", c == OpPinHigh ? 'H' : 'L', d[i + 1]);
        out += b;
        i += 2;
      } else if (c == BusByteOut) {
        std::snprintf(b, sizeof b, "B=%02x ", d[i + 1]);
        out += b;
        i += 2;
      } else if (c == OpCtlWrite && d[i + 1] == CtlBusDirection) {
        std::snprintf(b, sizeof b, "D%d ", d[i + 2]);
        out += b;
        i += 4;
      } else if (c == OpCtlWrite && d[i + 1] == CtlWaitPin) {
        std::snprintf(b, sizeof b, "RDY%d ", d[i + 2]);
        out += b;
        i += 4;
      } else {
        const char* name = c == OpWait1ms ? "W1" : c == OpWait10ms ? "W10" : c == OpWait100ms ? "W100"
                         : c == OpWait10us ? "U10" : c == OpSample1 ? "S1" : c == BusSampleData ? "BS"
                         : c == IcspStart ? "IS" : c == OpSendReply ? "R" : "?";
        out += std::string(name) + " ";
        ++i;
      }
    }
  }
  return out;
}

// The flags of the two kinds of rows: socket pins with RDY/BSY and the
// word-wise widths, or image lines with fixed waits.
avr::ProtocolFlags Flags(bool image) {
  avr::ProtocolFlags f;
  f.eraseWrLowUs = 10000;
  f.fuseWrLowUs = 1500;
  if (image) {
    f.startSequences = true;
    f.readyWait = false;
    f.writeWaitMs = 2;
    f.eraseWaitMs = 100;
  }
  return f;
}

struct Case {
  const char* what;
  bool image;  // FPGA lines (else socket pins of the AT90S2313 row)
  std::function<void(avr::AvrParallelProtocol&)> run;
  const char* expect;
};

TEST(AvrProtocol, SequencesOnBothTransports) {
  const avr::AvrPinSet pins{11, 13, 16, 17, 18, 19, 21, 15};
  const std::string fuseWidth = "W1 " + [] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += "U10 ";
    return s;
  }();
  const std::string fuseRead = "H16 D15 L18 L19 H21 B=04 H15 L15 H18 D9 L16 BS ";
  const std::string fuseWrite =
      "H16 L18 L19 H21 B=40 H15 L15 H19 L21 B=21 H15 L15 L17 " + fuseWidth + "H17 RDY13 ";
  const Case cases[] = {
      {"flash word read, pin level", false, [](auto& p) { p.ReadFlashWord(0x1234); },
       "H16 D15 L18 L19 H21 B=02 H15 L15 L19 L21 B=1a H15 L15 H18 L19 L21 B=09 H15 L15 D9 L18 L16 BS H18 BS "
       "H16 D15 "},
      {"flash word read, image: one transfer", true, [](auto& p) { p.ReadFlashWord(0x1234); },
       "IS L+2 L-1 L-4 IS L-5 L+6 P0=02 L+7 L-7 L-5 L-6 P0=1a L+7 L-7 L+4 L-5 L-6 P0=09 L+7 L-7 L+1 L-4 L-2 S1 "
       "L+4 S1 L+2 L-1 "},
      {"flash word write, pin level: RDY/BSY after each byte", false, [](auto& p) { p.WriteFlashWord(2, 0xBEEF); },
       "H16 D15 L18 L19 H21 B=10 H15 L15 L19 L21 B=01 H15 L15 H18 L19 L21 B=00 H15 L15 L18 H19 L21 B=ef H15 L15 "
       "L17 H17 RDY13 H19 L21 B=be H15 L15 H18 L17 H17 RDY13 "},
      {"flash word write, image: fixed waits", true, [](auto& p) { p.WriteFlashWord(2, 0xBEEF); },
       "L+2 L-1 L-4 IS L-5 L+6 P0=10 L+7 L-7 L-5 L-6 P0=01 L+7 L-7 L+4 L-5 L-6 P0=00 L+7 L-7 L-4 IS L+5 L-6 P0=ef "
       "L+7 L-7 L-3 L+3 W1 W1 IS L+5 L-6 P0=be L+7 L-7 L+4 L-3 L+3 W1 W1 "},
      {"EEPROM byte write above FFh: high address byte with BS1 high", true,
       [](auto& p) {
         p.setEepromLast(0x1FF);
         p.WriteEepromByte(0x1A5, 0x5A);
       },
       "L+2 L-1 L-4 IS L-5 L+6 P0=11 L+7 L-7 L-5 L-6 P0=a5 L+7 L-7 L+4 L-5 L-6 P0=01 L+7 L-7 L-4 IS L+5 L-6 P0=5a "
       "L+7 L-7 L-3 L+3 W1 W1 W1 "},
      {"EEPROM byte read of a small EEPROM: no high byte", false,
       [](auto& p) {
         p.setEepromLast(0x7F);
         p.ReadEepromByte(0x41);
       },
       "H16 D15 L18 L19 H21 B=03 H15 L15 L19 L21 B=41 H15 L15 D9 L18 L16 BS H16 D15 "},
      // The word-wise parts erase while WR is low: 10 ms of the datasheet's
      // 5 to 15 ms, then the window's erase wait.
      {"chip erase, image: WR held low", true, [](auto& p) { p.ChipEraseCommand(); },
       "L+2 L-1 IS L-5 L+6 P0=80 L+7 L-7 L-3 W10 L+3 W100 "},
      // The fuse bits program while WR is low: 1.5 ms of 1.0 to 1.8 ms.
      {"fuse write, pin level: WR held low", false, [](auto& p) { p.WriteFuseCommand(0x21); },
       fuseWrite.c_str()},
      {"fuse/lock read, pin level", false, [](auto& p) { p.ReadFuseLockCommand(); }, fuseRead.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    avrtest::FreshLink fresh;
    const avr::ProtocolFlags flags = Flags(c.image);
    avr::SocketPinTransport pinTransport(fresh.link, pins);
    avr::FpgaLineTransport lineTransport(fresh.link);
    avr::AvrTransport& t = c.image ? static_cast<avr::AvrTransport&>(lineTransport) : pinTransport;
    avr::AvrParallelProtocol proto(t, flags);
    c.run(proto);
    fresh.link.FlushQueue();
    EXPECT_EQ(Decode(fresh.usb.writes), c.expect);
  }
}

// The Wux model's port: OE high before the port drives (direction 0), the
// byte on port 0, the port let go of (direction 1) before OE goes low, a
// sample with OpSample1, RDY/BSY waited on at its pin (the AT90S8535 row:
// XTAL1 13, RDY/BSY 15, OE 16, WR 17, BS1 18, XA0 19, XA1 20); the EEPROM's
// last address 1FFh loads its high byte 01h.
TEST(AvrProtocol, WuxPortCarriesTheBytesAndTheEepromHighAddress) {
  const avr::AvrPinSet pins{9, 15, 16, 17, 18, 19, 20, 13};
  const Case cases[] = {
      {"EEPROM byte read at 1FFh", false,
       [](auto& p) {
         p.setEepromLast(0x1FF);
         p.ReadEepromByte(0x1FF);
       },
       "H16 D0 L18 L19 H20 P0=03 H13 L13 L19 L20 P0=ff H13 L13 H18 L19 L20 P0=01 H13 L13 D1 L18 L16 S1 H16 D0 "},
      {"flash word write at the last word", false, [](auto& p) { p.WriteFlashWord(0x3FFE, 0xBEEF); },
       "H16 D0 L18 L19 H20 P0=10 H13 L13 L19 L20 P0=ff H13 L13 H18 L19 L20 P0=1f H13 L13 L18 H19 L20 P0=ef H13 L13 "
       "L17 H17 RDY15 H19 L20 P0=be H13 L13 H18 L17 H17 RDY15 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    avrtest::FreshLink fresh;
    const avr::ProtocolFlags flags = Flags(false);
    avr::WuxPortTransport t(fresh.link, pins);
    avr::AvrParallelProtocol proto(t, flags);
    c.run(proto);
    fresh.link.FlushQueue();
    EXPECT_EQ(Decode(fresh.usb.writes), c.expect);
  }
}

// The per-row differences of the image transport: IcspStart before every
// change of the data direction, BS1 cleared by the command load, and a line
// map that puts PAGEL on BS1's line and BS2 on XA1's (the ATtiny26).
TEST(AvrProtocol, RowFlagsAndTheLineMap) {
  struct Row {
    const char* what;
    bool directionStarts, commandClearsBs1;
    avr::AvrLineMap lines;
    std::function<void(avr::AvrParallelProtocol&)> run;
    const char* expect;
  };
  const Row rows[] = {
      {"signature read, IcspStart at each direction change", true, false, {},
       [](auto& p) { p.ReadSignatureByte(2); },
       "L+2 IS L-1 IS L-5 L+6 P0=08 L+7 L-7 L-5 L-6 P0=02 L+7 L-7 IS L+1 L-4 L-2 S1 "},
      {"command load with BS1 low", false, true, {},
       [](auto& p) { p.LoadCommand(0x40); },
       "IS L-5 L+6 L-4 P0=40 L+7 L-7 "},
      {"PAGEL and BS2 on the lines of BS1 and XA1", false, false,
       {.pagel = avr::kLineBs1, .bs2 = avr::kLineXa1},
       [](auto& p) {
         p.transport().set(avr::Signal::Pagel, true);
         p.transport().set(avr::Signal::Pagel, false);
         p.transport().set(avr::Signal::Bs2, true);
       },
       "L+4 L-4 L+6 "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    avrtest::FreshLink fresh;
    avr::ProtocolFlags flags = Flags(true);
    flags.directionStarts = r.directionStarts;
    flags.commandClearsBs1 = r.commandClearsBs1;
    avr::FpgaLineTransport t(fresh.link, r.lines);
    avr::AvrParallelProtocol proto(t, flags);
    r.run(proto);
    fresh.link.FlushQueue();
    EXPECT_EQ(Decode(fresh.usb.writes), r.expect);
  }
}

// A read of the flash queues 32 words, a reply's worth of samples, and
// reads that reply: one transfer out and one in per 64 bytes, the bytes in
// word order, low byte first; the last block stops at the flash's end.
TEST(AvrProtocol, FlashReadQueuesOneReplysSamplesPerTransfer) {
  avrtest::FreshLink fresh;
  const avr::AvrMemoryLayout layout{0x9F, 0};  // 160 bytes: 64 + 64 + 32
  std::vector<uint8_t> chip(160);
  for (size_t i = 0; i < chip.size(); ++i) chip[i] = uint8_t(i * 7 + 3);
  for (int block = 0; block < 3; ++block)
    fresh.usb.reply(std::vector<uint8_t>(chip.begin() + block * 64, chip.begin() + std::min(160, block * 64 + 64)));
  avr::ProtocolFlags flags = Flags(true);
  avr::FpgaLineTransport t(fresh.link);
  avr::AvrParallelProtocol proto(t, flags);
  std::vector<uint8_t> buffer(256, 0xEE);
  std::vector<int> shown;
  avr::ReadFlash(proto, layout, buffer, [&](int a) { shown.push_back(a); });
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 160), chip);
  EXPECT_EQ(buffer[160], 0xEE);
  EXPECT_EQ(shown, (std::vector<int>{0, 64, 128}));
  // The direction and flush first, then one transfer per block, each ending
  // with its reply request.
  ASSERT_EQ(fresh.usb.writes.size(), 4u);
  EXPECT_EQ(fresh.usb.reads, 3);
  for (size_t w = 1; w < 4; ++w) {
    const std::string block = Decode({fresh.usb.writes[w]});
    size_t samples = 0;
    for (size_t at = block.find("S1 "); at != std::string::npos; at = block.find("S1 ", at + 1)) ++samples;
    EXPECT_EQ(samples, w < 3 ? 64u : 32u) << w;
    EXPECT_EQ(block.substr(block.size() - 2), "R ") << w;
  }
}

// The verify compares whole replies: a difference in the high byte of the
// last word is found.
TEST(AvrProtocol, VerifyFindsTheLastByteOfTheFlash) {
  avrtest::FreshLink fresh;
  const avr::AvrMemoryLayout layout{0x7F, 0};
  std::vector<uint8_t> buffer(128);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i);
  fresh.usb.reply(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 64));
  std::vector<uint8_t> second(buffer.begin() + 64, buffer.end());
  second.back() ^= 0x80;
  fresh.usb.reply(second);
  avr::ProtocolFlags flags = Flags(true);
  avr::FpgaLineTransport t(fresh.link);
  avr::AvrParallelProtocol proto(t, flags);
  int last = -1;
  EXPECT_THROW(avr::VerifyFlash(proto, layout, buffer, [&](int a) { last = a; }), family::OperationFailed);
  EXPECT_EQ(last, 64);
}

}  // namespace
