// The PIC ICSP images and the midrange chip model, driven with raw command
// bytes (no link code): entry orders, frames on the wire, the configuration
// area, cycle times, bulk erases and code protection; the part table
// against gputils.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/Gputils.h"
#include "proto/Commands.h"
#include "support/ViolationFilter.h"
#include "sim/MidrangePic.h"
#include "sim/PicIcspImage.h"
#include "sim/Programmer.h"

namespace {

using sim::MidrangePic;

// A tiny host: queues commands with the packet rule, sends them in one
// transfer, reads replies.
class Host {
 public:
  explicit Host(const char* part, const char* image = nullptr) : p(sim::Model::Yomi) {
    p.setStrict(true);
    chip = std::make_shared<MidrangePic>(*sim::FindMidrangePart(part));
    // The image whose lines reach the chip's RB6/RB7, the socket pins of its supplies.
    for (const auto& pkg : sim::IcspPackageImages())
      if (!image && pkg.clock == chip->socketPin(chip->pins().clock) && pkg.data == chip->socketPin(chip->pins().data))
        image = pkg.image;
    p.loadImage(image);
    gnd = uint8_t(chip->socketPin(chip->pins().vss));
    vcc = uint8_t(chip->socketPin(chip->pins().vdd));
    vpp = uint8_t(chip->socketPin(chip->pins().mclr));
    p.addDevice(chip);
  }
  void add(std::vector<uint8_t> cmd) {
    const size_t in = q.size() % 64;
    if (cmd.size() > 1)
      while (q.size() % 64 > 64 - cmd.size()) q.push_back(0);
    (void)in;
    q.insert(q.end(), cmd.begin(), cmd.end());
  }
  void flush() {
    if (!q.empty()) p.bulkWrite(q);
    q.clear();
  }
  std::vector<uint8_t> reply() {
    add({OpSendReply});
    flush();
    std::vector<uint8_t> r(64);
    r.resize(size_t(p.bulkRead(r)));
    return r;
  }
  void ctl(uint8_t fn, uint8_t a) {
    flush();
    add({OpCtlWrite, fn, a, 0});
    flush();
  }
  // The Vcc-first entry (the 18-pin rows: ground 16, Vcc 25, start, Vpp 15),
  // the second VDD and VSS of the larger packages fed by pin drivers (every
  // supply pin is fed) unless a case leaves them to itself.
  bool feedsSecondPair = true;
  int SecondPin(int chipPin) const { return feedsSecondPair && chipPin != 0 ? chip->socketPin(chipPin) : 0; }
  void enter(int vccMv = 5000, int vppMv = 12500) {
    ctl(CtlVccLevel, uint8_t(vccMv / 100));
    ctl(CtlVppLevel, uint8_t(vppMv / 100));
    ctl(CtlGndPin, gnd);
    if (const int vss2 = SecondPin(chip->pins().vss2)) add({OpPinLow, uint8_t(vss2)});
    ctl(CtlVccPin, vcc);
    if (const int vdd2 = SecondPin(chip->pins().vdd2)) add({OpPinHigh, uint8_t(vdd2)});
    add({OpWait10ms});
    add({IcspStart});
    flush();
    ctl(CtlVppPin, vpp);
    add({OpFpgaWrite, FpgaIcspMode, 0x84});
  }
  void leave() {
    ctl(CtlVppPin, 0);
    if (const int vdd2 = SecondPin(chip->pins().vdd2)) add({OpPinLow, uint8_t(vdd2)});
    ctl(CtlVccPin, 0);
  }
  void cmd(uint8_t c) { add({IcspCommand, c}); }
  void load(uint8_t c, unsigned d) { add({IcspCommandData, c, uint8_t((d << 1) & 0xFF), uint8_t((d >> 7) & 0xFF)}); }
  void read(uint8_t c) { add({IcspReadWord, c}); }
  void add(std::vector<uint8_t> cmd, int times) {
    for (int i = 0; i < times; ++i) add(cmd);
  }
  void wait10ms(int n = 1) {
    for (int i = 0; i < n; ++i) add({OpWait10ms});
  }
  // Reads n words with Read Data + Increment.
  std::vector<unsigned> readWords(int n, uint8_t readCmd = 0x04) {
    for (int i = 0; i < n; ++i) {
      read(readCmd);
      cmd(0x06);
    }
    const auto r = reply();
    std::vector<unsigned> w;
    for (int i = 0; i < n; ++i) w.push_back(r[size_t(2 * i)] | unsigned(r[size_t(2 * i + 1)] & 0x3F) << 8);
    return w;
  }
  void settle() { chip->settle(p.clock().nowNs()); }

  sim::Programmer p;
  std::shared_ptr<MidrangePic> chip;
  std::vector<uint8_t> q;
  uint8_t gnd = 16, vcc = 25, vpp = 15;
};

TEST(PicIcspImage, PackageImagesPlaceTheLinesAndRecordTheModeRegister) {
  for (const auto& pkg : sim::IcspPackageImages()) {
    sim::Programmer p(sim::Model::Yomi);
    p.loadImage(pkg.image);
    auto* image = dynamic_cast<sim::PicIcspImage*>(p.image());
    ASSERT_NE(image, nullptr) << pkg.image;
    EXPECT_EQ(image->clockPin(), pkg.clock);
    EXPECT_EQ(image->dataPin(), pkg.data);
  }
  Host h("PIC16F84A");
  h.enter();
  h.flush();
  auto* image = dynamic_cast<sim::PicIcspImage*>(h.p.image());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->icspModeWrites(), std::vector<uint8_t>{0x84});
  EXPECT_EQ(image->starts(), 1);
  EXPECT_TRUE(h.chip->inProgrammingMode());
  EXPECT_TRUE(h.p.violations().empty());
}

TEST(PicIcspImage, ReadRepliesCarryTheWordWithJunkInTheTopBits) {
  Host h("PIC16F84A");
  h.chip->setProgramWord(0, 0x2A55);
  h.chip->setProgramWord(1, 0x0001);
  h.enter();
  h.read(0x04);
  h.cmd(0x06);
  h.read(0x04);
  const auto r = h.reply();
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0], 0x55);
  EXPECT_EQ(r[1], 0xEA);  // 2Ah in bits 0-5, idle level in bits 6-7
  EXPECT_EQ(r[2], 0x01);
  EXPECT_EQ(r[3] & 0x3F, 0x00);
  EXPECT_NE(r[3] & 0xC0, 0);
}

// MCLR's driver held low under the Vpp selected on it keeps the pin at 0 V:
// no entry, and the programmer logs the supply on the low driver. Released
// first, the entry is taken, and with every socket pin released (the
// PIC16C84 window's set-up) the image's start still holds RB6/RB7 low for it.
TEST(MidrangePic, MclrHeldLowUnderVppIsNoEntryAndReleasedPinsStillEnter) {
  for (const int mclr : {0, -1}) {
    for (const bool allReleased : {false, true}) {
      SCOPED_TRACE(std::to_string(mclr) + (allReleased ? " every pin released" : ""));
      Host h("PIC16C84");
      h.ctl(CtlPullUp, 1);  // a released line floats high
      if (allReleased)
        for (uint8_t pin = 1; pin <= 40; ++pin)
          if (pin != h.gnd) h.ctl(CtlPinRelease, pin);
      if (mclr == 0) {
        h.ctl(CtlPinDrive, h.vpp);
        h.add({OpPinLow, h.vpp});
      }
      h.ctl(CtlVccLevel, 50);
      h.ctl(CtlVppLevel, 125);
      h.ctl(CtlGndPin, h.gnd);
      h.ctl(CtlPinRelease, h.vcc);
      h.ctl(CtlVccPin, h.vcc);
      h.add({IcspStart});
      h.ctl(CtlVppPin, h.vpp);
      EXPECT_EQ(h.chip->inProgrammingMode(), mclr != 0);
      // (Released, MCLR floats up before the entry: the chip runs meanwhile.)
      const auto contentions = h.p.contentions();
      const auto onLowDriver = [](const std::string& c) {
        return c.find("while its driver holds it low") != std::string::npos;
      };
      EXPECT_EQ(std::count_if(contentions.begin(), contentions.end(), onLowDriver), mclr == 0 ? 1 : 0);
    }
  }
}

struct EntryCase {
  const char* name;
  std::vector<std::pair<uint8_t, uint8_t>> steps;  // controller writes in order
  bool enters;
  const char* refusal;  // part of the recorded reason
};

TEST(MidrangePic, EntersProgrammingModeOnlyInTheVddFirstOrder) {
  const std::vector<EntryCase> cases = {
      {"vcc first", {{CtlGndPin, 16}, {CtlVccPin, 25}, {CtlVppPin, 15}}, true, ""},
      {"vpp before vcc", {{CtlGndPin, 16}, {CtlVppPin, 15}, {CtlVccPin, 25}}, false, "before VDD"},
      {"vpp before ground", {{CtlVccPin, 25}, {CtlVppPin, 15}, {CtlGndPin, 16}}, false, "before VDD"},
      {"no ground", {{CtlVccPin, 25}, {CtlVppPin, 15}}, false, ""},
      {"vpp on the wrong pin", {{CtlGndPin, 16}, {CtlVccPin, 25}, {CtlVppPin, 14}}, false, ""},
  };
  for (const auto& c : cases) {
    Host h("PIC16C84");
    h.ctl(CtlVccLevel, 50);
    h.ctl(CtlVppLevel, 125);
    h.add({IcspStart});
    for (auto [fn, a] : c.steps) h.ctl(fn, a);
    EXPECT_EQ(h.chip->inProgrammingMode(), c.enters) << c.name;
    if (*c.refusal) {
      ASSERT_FALSE(h.chip->refusals().empty()) << c.name;
      EXPECT_NE(h.chip->refusals().front().find(c.refusal), std::string::npos) << c.name << ": " << h.chip->refusals().front();
      // A refused entry is a violation as well.
      ASSERT_FALSE(h.chip->violations().empty()) << c.name;
      EXPECT_NE(h.chip->violations().front().find("programming mode refused: "), std::string::npos)
          << h.chip->violations().front();
    }
  }
  // The PIC16F628A wants Vpp before VDD: the VDD-first entry is refused
  // and logged.
  for (const bool vppFirst : {true, false}) {
    Host h("PIC16F628A");
    h.ctl(CtlVccLevel, 50);
    h.ctl(CtlVppLevel, 127);
    h.add({IcspStart});
    h.ctl(CtlGndPin, h.gnd);
    h.ctl(vppFirst ? CtlVppPin : CtlVccPin, vppFirst ? h.vpp : h.vcc);
    h.ctl(vppFirst ? CtlVccPin : CtlVppPin, vppFirst ? h.vcc : h.vpp);
    EXPECT_EQ(h.chip->inProgrammingMode(), vppFirst);
    const std::vector<std::string> logged = testsupport::WithoutUnpoweredPinRules(*h.chip);
    if (vppFirst) {
      EXPECT_EQ(logged, std::vector<std::string>{});
    } else {
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_NE(logged[0].find("programming mode refused: MCLR raised after VDD"), std::string::npos) << logged[0];
    }
  }
  // A Vpp level outside 12-14 V is refused with its level; leaving resets the
  // address counter for the next entry.
  Host h("PIC16F84A");
  h.enter(5000, 9000);
  h.flush();
  EXPECT_FALSE(h.chip->inProgrammingMode());
  ASSERT_EQ(h.chip->refusals().size(), 1u);
  EXPECT_NE(h.chip->refusals()[0].find("9000"), std::string::npos);
}

TEST(MidrangePic, ACycleThatNeverFinishesWritesNothing) {
  Host h("PIC16F84A");
  h.chip->setNeverFinishes(true);
  h.enter();
  h.load(0x02, 0x1234);
  h.cmd(0x08);
  h.wait10ms(5);
  h.cmd(0x06);  // the next command cuts the cycle short
  h.flush();
  h.settle();
  EXPECT_EQ(h.chip->programWord(0), 0x3FFF);
  EXPECT_EQ(h.chip->cyclesDone(), 0);
  EXPECT_EQ(h.chip->cyclesAborted(), 1);
}

TEST(MidrangePic, WritesAndReadsProgramDataIdsAndConfiguration) {
  Host h("PIC16F84A");
  h.enter();
  h.load(0x02, 0x1234);
  h.cmd(0x08);
  h.wait10ms();
  h.cmd(0x06);
  h.load(0xF2, 0x0ABC);  // F0h form: bits 4 and 5 are don't-care
  h.cmd(0x08);
  h.wait10ms();
  h.cmd(0x06);
  h.flush();
  h.leave();
  h.enter();
  auto w = h.readWords(3);
  EXPECT_EQ(w, (std::vector<unsigned>{0x1234, 0x0ABC, 0x3FFF}));
  // Load Configuration moves to 2000h: IDs, reserved, device ID, config.
  h.load(0x00, 0x3FFF);
  for (unsigned id : {1u, 2u, 3u, 4u}) {
    h.load(0x02, id);
    h.cmd(0x08);
    h.wait10ms();
    h.cmd(0x06);
  }
  h.cmd(0x06);
  h.cmd(0x06);
  h.cmd(0x06);
  h.load(0x02, 0x3FF5);
  h.cmd(0x08);
  h.wait10ms();
  h.flush();
  h.leave();
  h.enter();
  h.load(0x00, 0x00FF);
  w = h.readWords(8);
  EXPECT_EQ(w, (std::vector<unsigned>{1, 2, 3, 4, 0x3FFF, 0x3FFF, 0x0563, 0x3FF5}));
  // Data EEPROM: load data (byte in bits 0-7), programming only, read back.
  h.leave();
  h.enter();
  h.load(0x03, 0x5A);
  h.cmd(0x18);
  h.wait10ms();
  h.cmd(0x06);
  h.load(0x03, 0xA5);
  h.cmd(0x18);
  h.wait10ms();
  h.flush();
  h.leave();
  h.enter();
  w = h.readWords(2, 0x05);
  EXPECT_EQ(w[0] & 0xFF, 0x5Au);
  EXPECT_EQ(w[1] & 0xFF, 0xA5u);
  EXPECT_EQ(h.chip->cyclesAborted(), 0);
}

TEST(MidrangePic, ACommandBeforeTheMinimumTimeAbortsTheCycle) {
  struct Case {
    const char* part;
    int waitMs;  // between Begin Programming and the next command
    bool written;
  };
  for (const Case& c : {Case{"PIC16C84", 10, true}, Case{"PIC16C84", 5, false}, Case{"PIC16F84A", 1, false},
                        Case{"PIC16F84A", 10, true}}) {
    Host h(c.part);
    h.enter();
    h.load(0x02, 0x0155);
    h.cmd(0x08);
    for (int i = 0; i < c.waitMs; ++i) h.add({OpWait1ms});
    h.cmd(0x06);
    h.flush();
    h.settle();
    EXPECT_EQ(h.chip->programWord(0) == 0x0155, c.written) << c.part << " " << c.waitMs;
    EXPECT_EQ(h.chip->cyclesAborted(), c.written ? 0 : 1);
  }
  // Leaving programming mode during a cycle aborts it too.
  Host h("PIC16F84A");
  h.enter();
  h.load(0x02, 0x0155);
  h.cmd(0x08);
  h.flush();
  h.leave();
  EXPECT_EQ(h.chip->programWord(0), 0x3FFF);
}

// The bulk-erase sequences of Microchip's programming documents.
enum class Seq { OldProgram, OldData, OldConfigArea, NewProgram, NewData, NewConfigArea };

void QueueErase(Host& h, Seq s) {
  auto oldTail = [&] {
    h.cmd(0x01);
    h.cmd(0x07);
    h.cmd(0x08);
    h.wait10ms();
    h.cmd(0x01);
    h.cmd(0x07);
  };
  switch (s) {
    case Seq::OldProgram: h.load(0x02, 0x3FFF); oldTail(); break;
    case Seq::OldData: h.load(0x03, 0xFF); oldTail(); break;
    case Seq::OldConfigArea:
      h.load(0x00, 0x3FFF);
      for (int i = 0; i < 7; ++i) h.cmd(0x06);
      oldTail();
      break;
    case Seq::NewProgram: h.load(0x02, 0x3FFF); h.cmd(0x09); h.cmd(0x08); h.wait10ms(); break;
    case Seq::NewData: h.load(0x03, 0xFF); h.cmd(0x0B); h.cmd(0x08); h.wait10ms(); break;
    case Seq::NewConfigArea: h.load(0x00, 0x3FFF); h.cmd(0x09); h.cmd(0x0B); h.cmd(0x08); h.wait10ms(); break;
  }
  h.flush();
  h.leave();
}

TEST(MidrangePic, BulkEraseSequencesAndCodeProtection) {
  struct Case {
    const char* part;
    Seq seq;
    bool protectedChip;
    bool programErased, dataErased, configErased;
  };
  const std::vector<Case> cases = {
      {"PIC16C84", Seq::OldProgram, false, true, false, false},
      {"PIC16C84", Seq::OldData, false, false, true, false},
      {"PIC16C84", Seq::OldConfigArea, false, true, true, true},
      {"PIC16C84", Seq::OldProgram, true, false, false, false},  // protected: only the configuration-area form
      {"PIC16C84", Seq::OldConfigArea, true, true, true, true},
      {"PIC16F84", Seq::OldConfigArea, true, true, true, true},
      {"PIC16F84A", Seq::OldProgram, false, false, false, false},  // no 01h/07h on the F84A
      {"PIC16F84A", Seq::NewProgram, false, true, false, false},
      {"PIC16F84A", Seq::NewData, false, false, true, false},
      {"PIC16F84A", Seq::NewProgram, true, false, false, false},
      {"PIC16F84A", Seq::NewConfigArea, true, true, true, true},
  };
  for (const Case& c : cases) {
    Host h(c.part);
    h.chip->setProgramWord(5, 0x0123);
    h.chip->setDataByte(3, 0x42);
    h.chip->setIdWord(0, 0x0007);
    const uint16_t cpOn = c.protectedChip ? uint16_t(~h.chip->part().cpMask & 0x3FFF) : 0x3FFF;
    h.chip->setConfigWord(uint16_t(cpOn & 0x3FFD));
    h.enter();
    QueueErase(h, c.seq);
    const std::string what = std::string(c.part) + " case " + std::to_string(int(c.seq));
    EXPECT_EQ(h.chip->programWord(5) == 0x3FFF, c.programErased) << what;
    EXPECT_EQ(h.chip->dataByte(3) == 0xFF, c.dataErased) << what;
    EXPECT_EQ(h.chip->configWord() == 0x3FFF && h.chip->idWord(0) == 0x3FFF, c.configErased) << what;
    EXPECT_EQ(h.chip->cyclesAborted(), 0) << what;
  }
}

TEST(MidrangePic, ProtectedChipReadsZeroAndKeepsItsProtection) {
  Host h("PIC16F84A");
  h.chip->setProgramWord(0, 0x1111);
  h.chip->setDataByte(0, 0x22);
  h.chip->setConfigWord(0x000F);  // gputils' _CP_ON
  ASSERT_TRUE(h.chip->codeProtected());
  h.enter();
  EXPECT_EQ(h.readWords(1)[0], 0u);
  EXPECT_EQ(h.readWords(1, 0x05)[0], 0u);
  // Programming the configuration word to all ones leaves the protection.
  h.load(0x00, 0x3FFF);
  for (int i = 0; i < 7; ++i) h.cmd(0x06);
  h.load(0x02, 0x3FFF);
  h.cmd(0x08);
  h.wait10ms();
  h.flush();
  h.leave();
  EXPECT_TRUE(h.chip->codeProtected());
  EXPECT_EQ(h.chip->programWord(0), 0x1111);
  // A C84 keeps five bits; the others read as 1.
  Host c("PIC16C84");
  c.chip->setConfigWord(0x0005);
  EXPECT_EQ(c.chip->configWord(), 0x3FE5);
  EXPECT_TRUE(c.chip->codeProtected());
}

TEST(MidrangePic, PartTableAgreesWithGputils) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  for (const auto& part : sim::MidrangeParts()) {
    std::string name = std::string(part.name).substr(3);  // "16F84A"
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const auto sym = testsupport::GpasmHeaderSymbols(name);
    const char* cpOn = sym.count("_CP_ON") ? "_CP_ON" : "_CP_ALL";
    ASSERT_TRUE(sym.count(cpOn) && sym.count("_CP_OFF")) << name;
    EXPECT_EQ(uint32_t(part.cpMask), sym.at(cpOn) ^ sym.at("_CP_OFF")) << name;
    if (sym.count("_CPD_ON")) {
      EXPECT_EQ(uint32_t(part.cpdMask), sym.at("_CPD_ON") ^ sym.at("_CPD_OFF")) << name;
    }
    if (auto s = testsupport::GpasmPartSummary(name)) {
      EXPECT_EQ(s->programWords, part.programWords) << name;
      EXPECT_EQ(s->eepromFirst < 0 ? 0 : s->eepromLast - s->eepromFirst + 1, part.dataBytes) << name;
    }
    if (sym.count("_DEVID1")) {
      EXPECT_GE(part.deviceId, 0) << name;
    }
  }
}

// One programming pulse of `us` microseconds on the word at the counter.
void Pulse(Host& h, unsigned word, int us) {
  h.load(0x02, word);
  h.cmd(0x08);
  for (int i = 0; i < us / 10; ++i) h.add({OpWait10us});
  h.cmd(0x0E);
}

TEST(MidrangePic, EpromBitsGatherPulseTimeAtTheProgrammingVddAndNeedTheirOverProgramming) {
  struct Case {
    const char* name;
    int vccMv;
    int pulses;          // 100 us each
    int needed;          // pulses the word needs to read back
    unsigned read;       // the word afterwards
    const char* logged;  // part of the violation logged ("" : none)
  };
  const Case cases[] = {
      {"one pulse reads back but has no margin", 5000, 1, 1, 0x1234, "without its over-programming"},
      {"one pulse and three more", 5000, 4, 1, 0x1234, ""},
      {"a slow word short of its time", 5000, 2, 3, 0x3FFF, ""},
      {"a slow word, three pulses and nine more", 5000, 12, 3, 0x1234, ""},
      {"below the programming VDD nothing programs", 4400, 4, 1, 0x3FFF, "outside 4750-5250 mV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h("PIC16C622");
    h.chip->setStrict(true);  // a violating pulse has no effect
    h.chip->setPulsesNeeded(5, c.needed);
    h.enter(c.vccMv, 13000);
    for (int i = 0; i < 5; ++i) h.cmd(0x06);
    for (int i = 0; i < c.pulses; ++i) Pulse(h, 0x1234, 100);
    h.flush();
    EXPECT_EQ(h.chip->programWord(5), c.read);
    h.leave();
    const auto& v = h.chip->violations();
    if (*c.logged) {
      ASSERT_FALSE(v.empty());
      EXPECT_NE(v.front().find(c.logged), std::string::npos) << v.front();
    } else {
      EXPECT_TRUE(v.empty()) << v.front();
    }
  }
  // Bits never go back to 1; a command inside a pulse is logged.
  Host h("PIC16C622");
  h.chip->setProgramWord(0, 0x0F0F);
  h.enter(5000, 13000);
  for (int i = 0; i < 4; ++i) Pulse(h, 0x3FFF, 100);
  h.load(0x02, 0x0000);
  h.cmd(0x08);
  h.cmd(0x06);
  h.flush();
  EXPECT_EQ(h.chip->programWord(0), 0x0F0F);
  ASSERT_FALSE(h.chip->violations().empty());
  EXPECT_NE(h.chip->violations().front().find("during a programming pulse"), std::string::npos);
}

TEST(MidrangePic, FlashPartsKeepTheirCycleTimesAndEntryLevels) {
  // PIC16F877: a word by Begin Programming Only needs its 4 ms.
  for (int ms : {3, 4}) {
    Host h("PIC16F877");
    h.enter(5000, 12700);
    h.load(0xF2, 0x1555);
    h.cmd(0x18);
    for (int i = 0; i < ms; ++i) h.add({OpWait1ms});
    h.cmd(0xF6);
    h.flush();
    h.leave();
    EXPECT_EQ(h.chip->programWord(0) == 0x1555, ms == 4) << ms;
    EXPECT_EQ(testsupport::WithoutUnpoweredPinRules(*h.chip).empty(), ms == 4) << ms;
  }
  // PIC16F73: F8h ... FEh of 1 ms at least, only clearing bits; the chip
  // erase clears a protected chip.
  for (int us : {500, 3000}) {
    Host h("PIC16F73");
    h.chip->setProgramWord(1, 0x3FF0);
    h.enter(5000, 12700);
    h.load(0xF2, 0x1555);
    h.cmd(0xF8);
    for (int i = 0; i < us / 10; ++i) h.add({OpWait10us});
    h.cmd(0xFE);
    h.cmd(0xF6);
    h.load(0xF2, 0x3F0F);
    h.cmd(0xF8);
    h.add({OpWait1ms}, 3);
    h.cmd(0xFE);
    h.flush();
    h.leave();
    EXPECT_EQ(h.chip->programWord(0), us >= 1000 ? 0x1555 : 0x3FFF) << us;
    EXPECT_EQ(h.chip->programWord(1), 0x3F00) << "bits only cleared";
  }
  Host e("PIC16F73");
  e.chip->setProgramWord(7, 0);
  e.chip->setConfigWord(0x3FEF);
  ASSERT_TRUE(e.chip->codeProtected());
  e.enter(5000, 12700);
  e.cmd(0xF9);
  e.load(0xF2, 0xFFFF);
  e.cmd(0xF8);
  e.add({OpWait100ms});
  e.flush();
  e.leave();
  EXPECT_FALSE(e.chip->codeProtected());
  EXPECT_EQ(e.chip->programWord(7), 0x3FFF);
  // Vihh from VDD + 3.5 V: 8 V refused at 5 V, 10 V taken.
  for (int vpp : {8000, 10000}) {
    Host h("PIC16F628");
    h.enter(5000, vpp);
    h.flush();
    EXPECT_EQ(h.chip->inProgrammingMode(), vpp == 10000) << vpp;
  }
  // PIC16F877: the CPD bit hides the data memory alone.
  Host d("PIC16F877");
  d.chip->setProgramWord(0, 0x0123);
  d.chip->setDataByte(0, 0x45);
  d.chip->setConfigWord(0x3EFF);
  d.enter(5000, 12700);
  EXPECT_EQ(d.readWords(1)[0], 0x0123u);
  EXPECT_EQ(d.readWords(1, 0xF5)[0], 0u);
}

TEST(MidrangePic, AnInputDrivenHighWhileTheChipIsUnpoweredIsLogged) {
  Host h("PIC16F877");
  h.add({OpPinHigh, 40});  // RB7 of the 40-pin part
  h.flush();
  ASSERT_FALSE(h.chip->violations().empty());
  EXPECT_NE(h.chip->violations().front().find("while VDD is off"), std::string::npos);
}

}  // namespace

namespace {

// The PIC16F87xA's programming document connects every VDD and VSS pin: a
// command with the second pair (chip pins 11 and 12 of the 40-pin part)
// unfed is a violation, and the strict chip takes nothing more until the
// next entry; fed by pin drivers, the same word goes in.
TEST(MidrangePic, ThePic16f877aWantsBothSupplyPairs) {
  for (bool fed : {true, false}) {
    SCOPED_TRACE(fed ? "both pairs" : "one pair");
    Host h("PIC16F877A");
    h.feedsSecondPair = false;  // fed here, or not
    h.chip->setStrict(true);
    if (fed) {
      h.add({OpPinLow, uint8_t(h.chip->socketPin(h.chip->pins().vss2))});
      h.flush();
    }
    h.enter(5000, 12700);
    if (fed) h.add({OpPinHigh, uint8_t(h.chip->socketPin(h.chip->pins().vdd2))});
    h.load(0x02, 0x1555);
    h.cmd(0x18);
    h.add({OpWait1ms}, 2);
    h.cmd(0x17);
    if (fed) h.add({OpPinLow, uint8_t(h.chip->socketPin(h.chip->pins().vdd2))});
    h.flush();
    h.leave();
    EXPECT_EQ(h.chip->programWord(0), fed ? 0x1555 : 0x3FFF);
    ASSERT_EQ(h.chip->violations().size(), fed ? 0u : 1u);
    if (!fed) { EXPECT_NE(h.chip->violations()[0].find("second VDD (chip pin 11)"), std::string::npos); }
  }
}

}  // namespace
