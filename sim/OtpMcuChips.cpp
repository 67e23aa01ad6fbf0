// Holtek, CR80P and Sonix OTP microcontrollers in the socket.
#include "sim/OtpMcuChips.h"

#include <set>

#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr int kNone = 0;

OtpPart Otp(const char* name, int words, int bits, uint32_t blank, std::vector<uint32_t> config, uint64_t strobeNs,
            int leadClocks, int clocksPerStep) {
  OtpPart p;
  p.name = name;
  p.wordBits = bits;
  p.blank = blank;
  p.words = words;
  p.configShipped = std::move(config);
  p.vppMinMv = 12000;
  p.vppMaxMv = 12500;
  p.minStrobeNs = strobeNs;
  p.leadClocks = leadClocks;
  p.clocksPerStep = clocksPerStep;
  return p;
}

std::vector<int> Range(int a, int b, std::vector<int> more = {}) {
  for (int p = a; p <= b; ++p) more.push_back(p);
  return more;
}

OtpMcuPart Holtek(const char* name, int words, const char* image, int vdd, int vss, int vpp,
                  std::vector<std::string> listings) {
  const bool standard = std::string(image) == "HoltekStd.bit";
  return {.bus = OtpBus::Holtek, .otp = Otp(name, words, 14, 0, std::vector<uint32_t>(16, 0), 40000, 0, 1),
          .image = image, .vdd = vdd, .vss = vss, .vpp = vpp, .roleLines = {1, 2, 3}, .port = 0,
          .contacts = standard ? std::vector<int>{3, 4, 5, 6, 10, 31, 32, 33, 36, 37, 38}
                               : std::vector<int>{3, 4, 8, 10, 11, 12, 34, 35, 36, 37, 38},
          .listings = std::move(listings)};
}

// The CR80P rows: option (NOT option, option) at 0, security at 2, the
// identification row (ID, sum, protect: two words each) at 4.
constexpr int kCr80ConfigWords = 12;
constexpr uint32_t kCr80IdRowAt = 4, kCr80IdRowWords = 6;

bool HasIdRow(const OtpMcuPart& part) { return part.bus == OtpBus::Cr80 && !part.leadingWords; }

OtpMcuPart Cr80(const char* name, int words, bool p200, bool leading, std::vector<std::string> listings) {
  OtpMcuPart part{.bus = OtpBus::Cr80,
                  .otp = Otp(name, words, 14, 0x3FFF, std::vector<uint32_t>(kCr80ConfigWords, 0x3FFF), 10000,
                             leading ? 10 : 2, 4),
                  .image = "cr80px00.bit",
                  .leadingWords = leading,
                  .listings = std::move(listings)};
  if (p200) {
    part.vdd = 8, part.vss = 10, part.vpp = 7;
    part.roleLines = {1, 2, 11, 3, 5, 6, 10};
    part.port = 1;
    part.contacts = Range(12, 34, {7, 8, 10});
  } else {
    part.vdd = 25, part.vss = 16, part.vpp = 14;
    part.roleLines = {1, 5, 6, 8, 3, 4, 7};
    part.port = 0;
    part.contacts = Range(12, 29);
  }
  return part;
}

OtpMcuPart SonixOtp(const char* name, int words, const char* image, int vdd, int vss, int vpp, bool byteMode,
                    std::vector<int> contacts, std::vector<std::string> listings) {
  return {.bus = OtpBus::SonixOtp,
          .otp = Otp(name, words, 16, 0xFFFF, {}, 40000, 0, byteMode ? 2 : 1),
          .image = image, .vdd = vdd, .vss = vss, .vpp = vpp, .roleLines = {1, 3, 5, 7, 8, 9}, .port = 0,
          .byteMode = byteMode, .contacts = std::move(contacts), .listings = std::move(listings)};
}

}  // namespace

const std::vector<LinePortImagePins>& LinePortImages() {
  static const std::vector<LinePortImagePins> images = {
      {"HoltekStd.bit", {0, 3, 4, 5}, {{{6, 10, 33, 36}}}, 4, 3},
      {"Holtek2.bit", {0, 3, 4, 11}, {{{34, 35, 36, 37}}}, 4, 3},
      {"cr80px00.bit", {0, 12, 9, 13, 15, 26, 27, 28, 29, kNone, 11, 14},
       {{{17, 18, 19, 20, 21, 22, 23}, {16, 25, 30, 31, 32, 33, 34}}}, 7, 1},
      {"sn8p1602.bit", {0, 12, 0, 13, 0, 14, 0, 17, 18, 19}, {{{20, 21, 22, 23, 26, 27, 28, 29}}}, 8, 1},
      {"sn8p1702.bit", {0, 12, 0, 13, 0, 14, 0, 15, 17, 18}, {{{19, 20, 22, 23, 25, 26, 27, 28}}}, 8, 1},
      {"sn8p1702a.bit", {0, 12, 0, 14, 0, 15, 0, 17, 18, 19}, {{{20, 22, 23, 25, 26, 27, 28, 29}}}, 8, 1},
      {"sn8p1602pin20.bit", {0, 11, 0, 12, 0, 13, 0, 15, 17, 18}, {{{19, 20, 21, 22, 23, 26, 27, 28}}}, 8, 1},
      {"sn8p1604.bit", {0, 7, 0, 11, 0, 12, 0, 13, 14, 15}, {{{17, 18, 19, 20, 21, 22, 23, 25}}}, 8, 1},
  };
  return images;
}

const LinePortImagePins* FindLinePortImage(std::string_view image) {
  for (const LinePortImagePins& i : LinePortImages())
    if (image == i.image) return &i;
  return nullptr;
}

const std::vector<OtpMcuPart>& OtpMcuParts() {
  static const std::vector<OtpMcuPart> parts = {
      Holtek("HT48R05A-1", 512, "HoltekStd.bit", 32, 37, 31, {"MPU HOLTEK HT48R05A-1,HTOTP 1 fla=512 gnd=37 vcc=5000"}),
      Holtek("HT48R06A-1", 1024, "HoltekStd.bit", 32, 37, 31, {"MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37"}),
      Holtek("HT48R08A-1", 2048, "HoltekStd.bit", 32, 37, 31,
             {"MPU HOLTEK HT48R08A-1,HTOTP 1 fla=2048 gnd=37 vcc=5000"}),
      Holtek("HT48RA0-3", 1024, "Holtek2.bit", 8, 10, 12, {"MPU HOLTEK HT48RA0-3,HTOTP 2 fla=1024 gnd=10 vcc=3300"}),
      Cr80("CR80P100", 1024, false, false, {"MPU CR CR80P100,CR80PX00 1"}),
      Cr80("CR80P200", 2048, true, false, {"MPU CR CR80P200,CR80PX00 2"}),
      Cr80("CR80P110", 1024, false, true, {"MPU CR CR80P110,CR80PX00 3"}),
      SonixOtp("SN8P1602", 1024, "sn8p1602.bit", 25, 16, 15, false, Range(12, 29), {"MPU SONIX SN8P1602,SN8P1602 1 len=1024 hls=1"}),
      SonixOtp("SN8P1702", 1024, "sn8p1702.bit", 21, 16, 29, false, Range(12, 25), {"MPU SONIX SN8P1702,SN8P1602 2 len=1024 hls=1"}),
      SonixOtp("SN8P1702A", 1024, "sn8p1702a.bit", 21, 16, 13, true, Range(12, 25), {"MPU SONIX SN8P1702A,SN8P1602 3 len=1024 hls=0"}),
      SonixOtp("SN8P1602B", 1024, "sn8p1602pin20.bit", 25, 16, 14, false, Range(11, 26),
               {"MPU SONIX SN8P1602B,SN8P1602 4 len=1024 hls=1"}),
      SonixOtp("SN8P1604", 4096, "sn8p1604.bit", 8, 10, 9, true, Range(7, 34), {"MPU SONIX SN8P1604,SN8P1602 5 len=4096 hls=0"}),
  };
  return parts;
}

namespace {

// Chip pins: 1 VDD, 2 VSS, 3 Vpp, then the roles, then the data pins, on
// the socket pins the image gives them.
struct Pins {
  std::vector<int> sockets{0};
  std::vector<int> roles;
  std::vector<int> data;
};

Pins PinsOf(const OtpMcuPart& part) {
  Pins pins;
  const LinePortImagePins* image = FindLinePortImage(part.image);
  pins.sockets.push_back(part.vdd);
  pins.sockets.push_back(part.vss);
  pins.sockets.push_back(part.vpp);
  for (int line : part.roleLines) {
    pins.sockets.push_back(image ? image->line[size_t(line)] : 0);
    pins.roles.push_back(int(pins.sockets.size()) - 1);
  }
  for (int j = 0; image && j < image->portBits; ++j) {
    pins.sockets.push_back(image->port[size_t(part.port)][size_t(j)]);
    pins.data.push_back(int(pins.sockets.size()) - 1);
  }
  return pins;
}

// The package touches its own pins and the rest of the row's contact mask.
Seat SeatOf(const OtpMcuPart& part) {
  const std::vector<int> sockets = PinsOf(part).sockets;
  std::set<int> touched(part.contacts.begin(), part.contacts.end());
  for (size_t i = 1; i < sockets.size(); ++i) touched.insert(sockets[i]);
  return AdapterSeat(sockets, 2, 1, std::vector<int>(touched.begin(), touched.end()));
}

}  // namespace

OtpMcuChip::OtpMcuChip(const OtpMcuPart& part) : OtpWordChip(part.otp, SeatOf(part), 3), part_(part) {
  const Pins pins = PinsOf(part);
  vdd_ = 1, vss_ = 2, vpp_ = 3;
  roleChipPin_ = pins.roles;
  dataChipPin_ = pins.data;
  levels_.assign(pins.sockets.size(), -1);
  // The Vpp pin is each part's reset: RES on the Holtek parts ("VPP (RES)"
  // in their OTP programming chapter), RST/VPP on the Sonix SN8P16xx/17xx;
  // no public document of the CR80P gives its pins, taken as the same. VDD's
  // absolute maximum: 6 V in the Holtek HT48R and Sonix SN8P1600 data
  // sheets; the CR80P's none public, 7 V as the OTP word array's rating.
  answerAsMcu(vdd_, vss_, vpp_, part.bus == OtpBus::Cr80 ? 7000 : 6000);
  // The Holtek and CR80P parts keep a security bit the windows read before
  // a read (protection()); what a secured part sends is not public, so the
  // model sends its words. The Sonix OTP parts' security is a code option
  // whose place and effect no public document gives.
  if (part.bus == OtpBus::SonixOtp) {
    protectionUndocumented("the Sonix SN8P1600/1700 data sheets name a code security option but give neither its "
                           "place in the program nor what a secured part returns to a programmer");
  } else {
    answerProtection({.source = part.bus == OtpBus::Holtek
                                    ? "Holtek HT48R OTP data sheets, OPTION (security bit); what a secured part "
                                      "sends is not public: the model sends its words"
                                    : "CR80P security row (this simulator's own: no public document of the CR80P); "
                                      "the model sends its words",
                      .locked = {part.bus == OtpBus::Holtek ? 1u : 0u},  // Holtek: programming sets bits
                      .read = WhileProtected::Unaffected,
                      .verify = WhileProtected::Unaffected,
                      .write = WhileProtected::Unaffected,
                      .erase = WhileProtected::Unaffected,
                      .configRead = WhileProtected::Unaffected});
  }
}

void OtpMcuChip::enabledOutputs(Programmer& p, PinSet& out) {
  // The data pins output() drives.
  if (!inMode()) return;
  const bool reading = part_.bus == OtpBus::Holtek ? lv(p, role(2)) == 1 && lv(p, role(0)) == 0
                                                  : lv(p, role(0)) == 1 && lv(p, role(4)) == 0;
  if (!reading) return;
  for (int pin : dataChipPin_) out.set(size_t(pin));
}

std::vector<ChipModel::Memory> OtpMcuChip::memories() {
  std::vector<Memory> m = OtpWordChip::memories();
  if (part().configShipped.empty()) m.pop_back();
  // The CR80P's identification row, the words of the configuration space
  // an entry into row 1 shows (none on the CR80P110).
  if (HasIdRow(part_)) {
    const Memory config = m[1];
    m.push_back({"idrow", kCr80IdRowWords, config.cellBits,
                 [config](uint32_t j) { return config.read(kCr80IdRowAt + j); },
                 [config](uint32_t j, uint32_t v) { config.write(kCr80IdRowAt + j, v); }});
  }
  return m;
}

std::optional<ChipModel::Memory> OtpMcuChip::protection() {
  if (part_.bus == OtpBus::SonixOtp) return std::nullopt;
  const std::vector<Memory> m = OtpWordChip::memories();
  if (m.size() < 2 || m[1].cells < 3) return std::nullopt;
  const Memory config = m[1];
  const uint32_t at = part_.bus == OtpBus::Holtek ? 0 : 2;
  const uint32_t mask = part_.bus == OtpBus::Holtek ? 1 : part().blank;
  return Memory{"security", 1, part_.bus == OtpBus::Holtek ? 1 : config.cellBits,
                [config, at, mask](uint32_t) { return config.read(at) & mask; },
                [config, at, mask](uint32_t, uint32_t v) { config.write(at, (config.read(at) & ~mask) | (v & mask)); }};
}

std::optional<ChipModel::Memory> OtpMcuChip::configuration() {
  if (part_.bus != OtpBus::Cr80) return OtpWordChip::configuration();
  if (part_.leadingWords) return std::nullopt;
  const std::vector<Memory> m = OtpWordChip::memories();
  if (m.size() < 2 || m[1].cells < 2) return std::nullopt;
  const Memory config = m[1];
  return Memory{"config", 2, config.cellBits, config.read, config.write};
}

uint32_t OtpMcuChip::data(Programmer& p) const {
  uint32_t v = 0;
  for (size_t j = 0; j < dataChipPin_.size(); ++j) v |= uint32_t(lv(p, dataChipPin_[j])) << j;
  return v;
}

void OtpMcuChip::entered() {
  addrNibbles_ = 0, addr_ = 0, addressed_ = false;
  wordNibbles_ = 0, latch_ = 0, readNibble_ = 0, idBit_ = 0, address_ = 0;
  low_ = 0xFF, high_ = 0xFF;
}

void OtpMcuChip::onSupplies(Programmer& p) {
  const Power power = suppliesAt(p, vdd_, vss_, vpp_);
  const bool was = inMode();
  OtpSpace space = OtpSpace::Program;
  if (!was && part_.bus == OtpBus::Cr80) {
    row_ = int(data(p));
    if (power.vpp && row_ != 0 && row_ != 1 && row_ != 2 && row_ != 5)
      recordViolation(p.clock().nowNs(), "row code " + std::to_string(row_) + " on the data pins at entry");
    space = row_ == 0 ? OtpSpace::Program : OtpSpace::Config;
  }
  powerChanged(power, space, p.clock().nowNs());
  if (inMode() && !was) {
    entered();
    if (part_.bus == OtpBus::Cr80 && space == OtpSpace::Config) {
      // The rows inside the configuration space (the CR80P110's leading
      // words count only in the program space).
      const int offset = row_ == 2 ? 0 : row_ == 5 ? 2 : 4;
      clocks(4 * offset + (part_.leadingWords ? 8 : 0), p.clock().nowNs());
    }
  }
  if (shortFromEntry_ > 0 && entries() >= shortFromEntry_) setShorted(true);
  applyShort(p);
}

bool OtpMcuChip::inSpace() const {
  const int a = address();
  const size_t size = space() == OtpSpace::Program ? words().size() : part().configShipped.size();
  return a >= 0 && size_t(a) < size;
}

uint32_t OtpMcuChip::readAt() const {
  if (!inSpace()) return part_.bus == OtpBus::Holtek ? 0 : part().blank;  // outside: nothing there
  return peek();
}

int OtpMcuChip::holtekOutput(Programmer& p, int bit) {
  if (lv(p, role(2)) != 1 || lv(p, role(0)) != 0) return -1;
  if (!addressed_) return bit == 0 ? int((kHoltekId >> (idBit_ & 7)) & 1) : 0;
  return int((readAt() >> (4 * readNibble_ + bit)) & 1);
}

// output() gives a level on the data pins alone.
void OtpMcuChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c : dataChipPin_)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int OtpMcuChip::output(Programmer& p, int chipPin) {
  if (!inMode()) return -1;
  int bit = -1;
  for (size_t j = 0; j < dataChipPin_.size(); ++j)
    if (dataChipPin_[j] == chipPin) bit = int(j);
  if (bit < 0) return -1;
  switch (part_.bus) {
    case OtpBus::Holtek:
      return holtekOutput(p, bit);
    case OtpBus::Cr80: {
      if (lv(p, role(0)) != 1 || lv(p, role(4)) != 0) return -1;
      const uint32_t w = readAt();
      return int((lv(p, role(3)) ? w >> (7 + bit) : w >> bit) & 1);
    }
    case OtpBus::SonixOtp: {
      if (lv(p, role(0)) != 1 || lv(p, role(4)) != 0) return -1;
      const bool second = part_.byteMode ? (address_ & 1) != 0 : lv(p, role(1)) == 1;
      const uint32_t w = readAt();
      return int(((second ? w >> 8 : w) >> bit) & 1);
    }
  }
  return -1;
}

void OtpMcuChip::onPin(Programmer& p, int chipPin, int) {
  if (chipPin < 1 || size_t(chipPin) >= levels_.size()) return;
  const int now = lv(p, chipPin);
  const int before = levels_[size_t(chipPin)];
  levels_[size_t(chipPin)] = now;
  if (before < 0 || now == before || !inMode()) return;
  const uint64_t t = p.clock().nowNs();
  switch (part_.bus) {
    case OtpBus::Holtek: holtekEdge(p, chipPin, now, t); break;
    case OtpBus::Cr80: cr80Edge(p, chipPin, now, t); break;
    case OtpBus::SonixOtp: sonixEdge(p, chipPin, now, t); break;
  }
}

void OtpMcuChip::holtekEdge(Programmer& p, int pin, int now, uint64_t t) {
  if (pin == role(2)) {  // line 3: a new phase
    wordNibbles_ = 0, latch_ = 0, readNibble_ = 0;
    return;
  }
  if (pin != role(0)) return;
  if (now == 0) {
    fellNs_ = t;
    return;
  }
  if (lv(p, role(2)) == 1) {  // a read strobe ended
    if (!addressed_) {
      ++idBit_;
    } else if (++readNibble_ == 4) {
      readNibble_ = 0;
      clock(t);
    }
    return;
  }
  const uint32_t nibble = data(p) & 0xF;
  if (!addressed_) {
    const int count = part().words > 0x4000 ? 5 : 4;
    addr_ |= nibble << (4 * addrNibbles_);
    if (++addrNibbles_ < count) return;
    const int shift = count == 4 ? 14 : 18;
    const uint32_t space = addr_ >> shift;
    if (space != 0 && space != 2) recordViolation(t, "address space " + std::to_string(space));
    select(space == 2 ? OtpSpace::Config : OtpSpace::Program, t);
    clocks(int(addr_ & ((1u << shift) - 1)), t);
    addressed_ = true;
    return;
  }
  latch_ |= nibble << (4 * wordNibbles_);
  if (++wordNibbles_ == 4) {
    const int a = address();
    const size_t size = space() == OtpSpace::Program ? words().size() : part().configShipped.size();
    if (a >= 0 && size_t(a) < size) program(latch_, t - fellNs_, t);
    else recordViolation(t, "word written outside the space (" + std::to_string(a) + ")");
  }
}

void OtpMcuChip::cr80Edge(Programmer& p, int pin, int now, uint64_t t) {
  if (pin == role(6) && now == 0) {
    clock(t);
  } else if (pin == role(5)) {  // line E: the program pulse, active low
    if (now == 0) {
      fellNs_ = t;
      return;
    }
    if (lv(p, role(4)) != 1) return;  // D low: no programming
    const uint32_t d = data(p) & 0x7F;
    const uint32_t value = lv(p, role(3)) ? (d << 7) | 0x7F : 0x3F80 | d;
    if (address() < 0) {  // the CR80P110's leading words take nothing
      if (value != 0x3FFF) recordViolation(t, "a leading word programmed");
      return;
    }
    program(value, t - fellNs_, t);
  }
}

void OtpMcuChip::sonixEdge(Programmer& p, int pin, int now, uint64_t t) {
  const bool writing = lv(p, role(0)) == 0;
  if (pin == role(3) && now == 1) {  // line 7: the address clock
    ++address_;
    clock(t);
  } else if (pin == role(1) && writing && !part_.byteMode) {  // line 3 latches a byte
    (now == 0 ? low_ : high_) = data(p) & 0xFF;
  } else if (pin == role(5) && writing) {  // line 9: the program pulse
    if (now == 0) {
      fellNs_ = t;
      return;
    }
    uint32_t value = (high_ << 8) | low_;
    if (part_.byteMode) {
      const uint32_t b = data(p) & 0xFF;
      value = (address_ & 1) ? (b << 8) | 0xFF : 0xFF00 | b;
    }
    if (size_t(address()) >= words().size()) {
      recordViolation(t, "word written past the last word");
      return;
    }
    program(value, t - fellNs_, t);
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipFamily FamilyOf(OtpBus bus) {
  switch (bus) {
    case OtpBus::Holtek: return ChipFamily::HoltekOtp;
    case OtpBus::Cr80: return ChipFamily::Cr80p;
    case OtpBus::SonixOtp: return ChipFamily::SonixOtp;
  }
  return ChipFamily::Logic;
}

[[maybe_unused]] const bool kOtpMcuChipsRegistered = [] {
  for (const OtpMcuPart& part : OtpMcuParts()) {
    const OtpMcuPart* p = &part;
    std::vector<ChipEntry::MemoryInfo> memories = {{"program", uint32_t(part.otp.words), part.otp.wordBits}};
    if (!part.otp.configShipped.empty())
      memories.push_back({"config", uint32_t(part.otp.configShipped.size()), part.otp.wordBits});
    if (HasIdRow(part)) memories.push_back({"idrow", kCr80IdRowWords, part.otp.wordBits});
    ChipRegistration({.part = part.otp.name,
                      .family = FamilyOf(part.bus),
                      .memories = std::move(memories),
                      .reversible = false,
                      .make = [p](bool) { return std::make_shared<OtpMcuChip>(*p); },
                      .listings = part.listings});
  }
  return true;
}();

}  // namespace

}  // namespace sim
