// Microwire serial EEPROM models.
#include "sim/MicrowireEeprom.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t kMs = 1000000;
constexpr int kEraseAllMinMv = 4500;

const std::vector<MicrowirePart>& Parts() {
  static const std::vector<MicrowirePart> parts = {
      {"AT93C46", 128, 7, 6, false, false, false, {1800, 5500, 7000}, 3 * kMs},
      {"AT93C56", 256, 9, 8, false, false, false, {1800, 5500, 7000}, 3 * kMs},
      {"AT93C57", 256, 8, 7, false, false, false, {1800, 5500, 7000}, 3 * kMs},
      {"AT93C66", 512, 9, 8, false, false, false, {1800, 5500, 7000}, 3 * kMs},
      {"93C76", 1024, 11, 10, true, true, false, {4500, 5500, 7000}, 2 * kMs},
      {"AT93C86", 2048, 11, 10, false, false, false, {1800, 5500, 7000}, 3 * kMs},
      {"M93S46", 128, 0, 6, true, false, true, {2500, 5500, 7000}, 5 * kMs},
      {"M93S56", 256, 0, 8, true, false, true, {2500, 5500, 7000}, 5 * kMs},
      {"M93S66", 512, 0, 8, true, false, true, {2500, 5500, 7000}, 5 * kMs},
  };
  return parts;
}

}  // namespace

const MicrowirePart& MicrowirePartNamed(const std::string& name) {
  for (const MicrowirePart& p : Parts())
    if (name == p.name) return p;
  throw std::out_of_range("no Microwire part " + name);
}

MicrowireEeprom::MicrowireEeprom(const MicrowirePart& part, bool x16View, int firstSocketPin)
    : SerialChip(std::string(part.name) + (x16View && part.addressBitsX8 ? "-X16" : ""),
                 [&] {
                   Seat s = Dip(8, firstSocketPin);
                   s.supplyPins(kGnd, kVcc);
                   return s;
                 }(),
                 kGnd, kVcc, part.supply),
      writeNs(part.writeNs), part_(part), x16View_(x16View), bytes_(part.bytes, 0xFF),
      protectAddress_((1u << part.addressBitsX16) - 1) {
  nameSignal(kCs, "cs");
  nameSignal(kSk, "sk");
  nameSignal(kDi, "di");
  nameSignal(kDo, "do", true);
  if (part.protectRegister) {
    // The protected state: the protect address 0 with the flag at 0, every
    // word protected; WRITE, ERASE and WRAL leave protected words as they are.
    answerProtection({.source = "ST M93S46/56/66 datasheet: Write protection and the protection register "
                                "(PRWRITE, PRCLEAR, the protection flag)",
                      .locked = {0},
                      .write = WhileProtected::Ignored,
                      .erase = WhileProtected::Ignored,
                      .lockRead = "PRREAD (READ with PRE high): the protect address and the protection flag"});
  } else {
    noProtection("AT93C46/56/57/66/86 and 93C76 datasheets: no protect register; EWEN/EWDS (and PE) only gate "
                 "each write");
  }
}

std::vector<ChipModel::Memory> MicrowireEeprom::memories() {
  if (lowByteView_)
    return {{"array", part_.bytes / 2, 8, [this](uint32_t a) { return uint32_t(bytes_[2 * a]); },
             [this](uint32_t a, uint32_t v) {
               bytes_[2 * a] = uint8_t(v);
               bytes_[2 * a + 1] = 0;
             }}};
  if (x16View_)
    return {{"array", part_.bytes / 2, 16,
             [this](uint32_t a) { return uint32_t(bytes_[2 * a]) | uint32_t(bytes_[2 * a + 1]) << 8; },
             [this](uint32_t a, uint32_t v) {
               bytes_[2 * a] = uint8_t(v);
               bytes_[2 * a + 1] = uint8_t(v >> 8);
             }}};
  return {{"array", part_.bytes, 8, [this](uint32_t a) { return uint32_t(bytes_[a]); },
           [this](uint32_t a, uint32_t v) { bytes_[a] = uint8_t(v); }}};
}

std::optional<ChipModel::Memory> MicrowireEeprom::protection() {
  if (!part_.protectRegister) return std::nullopt;
  return Memory{"protect", 1, part_.addressBitsX16 + 1,
                [this](uint32_t) { return protectAddress_ << 1 | (protectFlag_ ? 1u : 0u); },
                [this](uint32_t, uint32_t v) {
                  protectAddress_ = (v >> 1) & ((1u << part_.addressBitsX16) - 1);
                  protectFlag_ = (v & 1) != 0;
                }};
}

bool MicrowireEeprom::x16() const { return part_.protectRegister || part_.addressBitsX8 == 0 || level(kOrg) == 1; }

int MicrowireEeprom::addressBits() const { return x16() ? part_.addressBitsX16 : part_.addressBitsX8; }

uint32_t MicrowireEeprom::cell(uint32_t a) const {
  a %= cells();
  return x16() ? uint32_t(bytes_[2 * a]) | uint32_t(bytes_[2 * a + 1]) << 8 : bytes_[a];
}

void MicrowireEeprom::setCell(uint32_t a, uint32_t v) {
  a %= cells();
  if (x16()) {
    bytes_[2 * a] = uint8_t(v);
    bytes_[2 * a + 1] = uint8_t(v >> 8);
  } else {
    bytes_[a] = uint8_t(v);
  }
}

void MicrowireEeprom::powerUp(Programmer& p) {
  enabled_ = false;  // EWDS at power-up
  prenArmed_ = false;
  showStatus_ = false;
  phase_ = Phase::Idle;
  pendingKind_ = Kind::None;
}

bool MicrowireEeprom::writable(Programmer& p, const char* what) {
  if (!enabled_) {
    violation(p, std::string(what) + " without EWEN");
    return false;
  }
  if (part_.programEnablePin && level(kPin7) == 0) return false;  // PE low: not written
  if (part_.protectRegister && level(kOrg) == 0) return false;     // W low: not written
  return true;
}

void MicrowireEeprom::start(Programmer& p) {
  runningKind_ = pendingKind_;
  runningAddress_ = pendingAddress_;
  runningData_ = pendingData_;
  pendingKind_ = Kind::None;
  showStatus_ = true;
  const bool all = runningKind_ == Kind::Eral || runningKind_ == Kind::Wral;
  beginWrite(p, all ? 2 * writeNs : writeNs, all ? "write-all cycle" : "write cycle");
}

void MicrowireEeprom::finishWrite(Programmer& p) {
  switch (runningKind_) {
    case Kind::Write:
      setCell(runningAddress_, runningData_);
      break;
    case Kind::Erase:
      setCell(runningAddress_, x16() ? 0xFFFF : 0xFF);
      break;
    case Kind::Eral:
      std::fill(bytes_.begin(), bytes_.end(), 0xFF);
      break;
    case Kind::Wral:
      for (uint32_t a = 0; a < cells(); ++a) setCell(a, runningData_);
      break;
    case Kind::PrWrite:
      protectAddress_ = runningAddress_;
      protectFlag_ = false;
      break;
    case Kind::PrClear:
      protectAddress_ = (1u << addressBits()) - 1;
      protectFlag_ = true;
      break;
    default:
      break;
  }
  runningKind_ = Kind::None;
  if (level(kCs) == 1 && showStatus_) setOutput(p, kDo, 1);  // ready
}

// The opcode and address are in: what the instruction is.
void MicrowireEeprom::decoded(Programmer& p) {
  const int bits = addressBits();
  const uint32_t top = address_ >> (bits - 2);
  const bool pre = part_.protectRegister && level(kPin7) == 1;
  instructions.push_back({op_, address_, pre});
  switch (op_) {
    case 2: kind_ = pre ? Kind::PrRead : Kind::Read; break;
    case 1: kind_ = pre ? Kind::PrWrite : Kind::Write; break;
    case 3:
      kind_ = pre ? (address_ == (1u << bits) - 1 ? Kind::PrClear : Kind::Other)
                  : (part_.protectRegister ? Kind::Other : Kind::Erase);
      break;
    default:
      kind_ = top == 3 ? (pre ? Kind::Pren : Kind::Ewen)
              : top == 0 ? (pre ? Kind::Other : Kind::Ewds)
              : top == 2 ? (part_.protectRegister ? Kind::Other : Kind::Eral)
                         : Kind::Wral;
      break;
  }
  const Kind armed = kind_;
  if (kind_ != Kind::PrWrite && kind_ != Kind::PrClear) prenArmed_ = false;
  switch (kind_) {
    case Kind::Read:
    case Kind::PrRead:
      phase_ = Phase::Sending;
      outWord_ = kind_ == Kind::Read ? cell(address_)
                                     : (protectAddress_ << 1 | (protectFlag_ ? 1 : 0)) << (15 - bits) |
                                           ((1u << (15 - bits)) - 1);
      outBits_ = kind_ == Kind::Read ? dataBits() : 16;
      outLeft_ = outBits_;
      setOutput(p, kDo, 0);  // the dummy bit
      return;
    case Kind::Ewen:
      enabled_ = true;
      phase_ = Phase::Done;
      return;
    case Kind::Ewds:
      enabled_ = false;
      phase_ = Phase::Done;
      return;
    case Kind::Pren:
      prenArmed_ = enabled_ && level(kOrg) == 1;
      if (!enabled_) violation(p, "PREN without WEN");
      phase_ = Phase::Done;
      return;
    case Kind::Write:
    case Kind::Wral:
      phase_ = Phase::Data;
      count_ = 0;
      data_ = 0;
      return;
    default:
      break;
  }
  phase_ = Phase::Done;
  if (armed == Kind::Erase || armed == Kind::Eral || armed == Kind::PrWrite || armed == Kind::PrClear) {
    if (armed == Kind::PrWrite || armed == Kind::PrClear) {
      if (!prenArmed_) {
        violation(p, "protect register write without PREN before it");
        return;
      }
      prenArmed_ = false;
      if (level(kOrg) == 0) return;  // W low
    } else if (!writable(p, armed == Kind::Erase ? "ERASE" : "ERAL")) {
      return;
    }
    if (armed == Kind::Eral && supplyMillivolts(p, kVcc) < kEraseAllMinMv)
      if (violation(p, "ERAL below 4.5 V")) return;
    if (armed == Kind::Erase && protectedCell(address_)) return;
    pendingKind_ = armed;
    pendingAddress_ = address_;
    if (!part_.startAtCsFall) start(p);
  }
}

void MicrowireEeprom::dataDone(Programmer& p) {
  phase_ = Phase::Done;
  const Kind k = kind_;
  if (!writable(p, k == Kind::Write ? "WRITE" : "WRAL")) return;
  if (k == Kind::Wral && supplyMillivolts(p, kVcc) < kEraseAllMinMv)
    if (violation(p, "WRAL below 4.5 V")) return;
  if (k == Kind::Write && protectedCell(address_)) return;
  if (k == Kind::Wral && part_.protectRegister && !protectFlag_) return;
  pendingKind_ = k;
  pendingAddress_ = address_;
  pendingData_ = data_;
  if (!part_.startAtCsFall) start(p);
}

int MicrowireEeprom::nextOutputBit() {
  if (outLeft_ == 0) {  // sequential read: the next word, no dummy bit
    address_ = (address_ + 1) % cells();
    outWord_ = cell(address_);
    outLeft_ = outBits_;
  }
  --outLeft_;
  return int((outWord_ >> outLeft_) & 1);
}

void MicrowireEeprom::edge(Programmer& p, int chipPin, int value) {
  if (chipPin == kCs) {
    if (value == 1) {
      phase_ = Phase::Idle;
      setOutput(p, kDo, showStatus_ ? (busy() ? 0 : 1) : -1);
    } else {
      setOutput(p, kDo, -1);
      if (pendingKind_ != Kind::None && part_.startAtCsFall) start(p);
      pendingKind_ = Kind::None;
      phase_ = Phase::Idle;
    }
    return;
  }
  if (chipPin != kSk || value != 1 || level(kCs) == 0) return;
  const int di = level(kDi);
  switch (phase_) {
    case Phase::Idle:
      if (di != 1) return;  // waiting for the start bit
      showStatus_ = false;
      setOutput(p, kDo, -1);
      if (busy()) {
        refuseWhileBusy(p, "start bit");
        phase_ = Phase::Done;
        return;
      }
      phase_ = Phase::Op;
      op_ = 0;
      count_ = 0;
      return;
    case Phase::Op:
      op_ = op_ << 1 | di;
      if (++count_ == 2) {
        phase_ = Phase::Address;
        count_ = 0;
        address_ = 0;
      }
      return;
    case Phase::Address:
      address_ = address_ << 1 | uint32_t(di);
      if (++count_ == addressBits()) decoded(p);
      return;
    case Phase::Data:
      data_ = data_ << 1 | uint32_t(di);
      if (++count_ == dataBits()) dataDone(p);
      return;
    case Phase::Sending:
      setOutput(p, kDo, nextOutputBit());
      return;
    case Phase::Done:
      return;
  }
}

namespace {

ChipEntry MicrowireEntry(const char* part, const char* model, bool x16, std::vector<std::string> listings) {
  const MicrowirePart& data = MicrowirePartNamed(model);
  return {.part = part,
          .family = ChipFamily::SerialMemory,
          .memories = {{"array", x16 ? data.bytes / 2 : data.bytes, x16 ? 16 : 8}},
          .hangs = true,
          .make = [model, x16](bool) { return std::make_shared<MicrowireEeprom>(MicrowirePartNamed(model), x16); },
          .listings = std::move(listings)};
}

// An x16 part on an x16 row of an x8 window: one buffer byte a word (its
// low byte), the word's high byte written 0.
ChipEntry X16OnX8Entry(const char* part, const char* model, std::vector<std::string> listings, int firstSocketPin,
                       Model programmer) {
  const MicrowirePart& data = MicrowirePartNamed(model);
  return {.part = part,
          .family = ChipFamily::SerialMemory,
          .memories = {{"array", data.bytes / 2, 8}},
          .hangs = true,
          .make = [model, firstSocketPin](bool) {
            auto chip = std::make_shared<MicrowireEeprom>(MicrowirePartNamed(model), true, firstSocketPin);
            chip->setLowByteView(true);
            return chip;
          },
          .listings = std::move(listings),
          .programmer = programmer};
}

// The same part in the Wux model's seat (pin 1 at socket pin 15), listed on
// the Wux windows' rows.
ChipEntry WuxMicrowireEntry(const char* part, const char* model, bool x16, std::vector<std::string> listings) {
  ChipEntry e = MicrowireEntry(part, model, x16, std::move(listings));
  e.part += "-WUX";
  e.make = [model, x16](bool) { return std::make_shared<MicrowireEeprom>(MicrowirePartNamed(model), x16, 15); };
  e.programmer = Model::Wux;
  return e;
}

const ChipRegistration kMicrowireParts[] = {
    MicrowireEntry("AT93C46", "AT93C46", false, {"SER ATMEL AT93C46,P93 1"}),
    MicrowireEntry("AT93C46-X16", "AT93C46", true, {"SER ATMEL AT93C46 X16,P93X16 1"}),
    MicrowireEntry("AT93C56", "AT93C56", false, {"SER ATMEL AT93C56,P93 2"}),
    MicrowireEntry("AT93C56-X16", "AT93C56", true, {"SER ATMEL AT93C56 X16,P93X16 2"}),
    MicrowireEntry("AT93C57", "AT93C57", false, {"SER ATMEL AT93C57,P93 7"}),
    MicrowireEntry("AT93C66", "AT93C66", false, {"SER ATMEL AT93C66,P93 3"}),
    MicrowireEntry("AT93C66-X16", "AT93C66", true, {"SER ATMEL AT93C66 X16,P93X16 3"}),
    MicrowireEntry("93C76", "93C76", false, {"SER MICROCHIP 93C76,P93 9"}),
    MicrowireEntry("93C76-X16", "93C76", true, {"SER MICROCHIP 93C76 X16,P93X16 4"}),
    MicrowireEntry("AT93C86", "AT93C86", false, {"SER ATMEL AT93C86,P93 8"}),
    MicrowireEntry("AT93C86-X16", "AT93C86", true, {"SER ATMEL AT93C86 X16,P93X16 5"}),
    MicrowireEntry("M93S46", "M93S46", true, {"SER ST M93S46,ST93S 1"}),
    MicrowireEntry("M93S56", "M93S56", true, {"SER ST M93S56,ST93S 2"}),
    MicrowireEntry("M93S66", "M93S66", true, {"SER ST M93S66,ST93S 3"}),
    WuxMicrowireEntry("AT93C46", "AT93C46", false, {"SER ATMEL AT93C46,P93CWUX 1"}),
    WuxMicrowireEntry("AT93C56", "AT93C56", false, {"SER ATMEL AT93C56,P93CWUX 2"}),
    WuxMicrowireEntry("AT93C66", "AT93C66", false, {"SER ATMEL AT93C66,P93CWUX 3"}),
    WuxMicrowireEntry("AT93C57", "AT93C57", false, {"SER ATMEL AT93C57,P93CWUX 7"}),
    WuxMicrowireEntry("AT93C86", "AT93C86", false, {"SER ATMEL AT93C86,P93CWUX 8"}),
    WuxMicrowireEntry("AT93C46-X16", "AT93C46", true, {"SER ATMEL AT93C46 X16,P93CWUXX16 1"}),
    WuxMicrowireEntry("AT93C56-X16", "AT93C56", true, {"SER ATMEL AT93C56 X16,P93CWUXX16 2"}),
    WuxMicrowireEntry("AT93C66-X16", "AT93C66", true, {"SER ATMEL AT93C66 X16,P93CWUXX16 3"}),
    WuxMicrowireEntry("93C76-X16", "93C76", true, {"SER MICROCHIP 93C76 X16,P93CWUXX16 4"}),
    WuxMicrowireEntry("AT93C86-X16", "AT93C86", true, {"SER ATMEL AT93C86 X16,P93CWUXX16 5"}),
    // The x16 rows of the x8 windows.
    X16OnX8Entry("AT93C46-X16-P93", "AT93C46", {"SER ATMEL AT93C46 X16,P93 4"}, 17, Model::Drux),
    X16OnX8Entry("AT93C56-X16-P93", "AT93C56", {"SER ATMEL AT93C56 X16,P93 5"}, 17, Model::Drux),
    X16OnX8Entry("AT93C66-X16-P93", "AT93C66", {"SER ATMEL AT93C66 X16,P93 6"}, 17, Model::Drux),
    X16OnX8Entry("AT93C46-X16-P93CWUX", "AT93C46", {"SER ATMEL AT93C46 X16,P93CWUX 4"}, 15, Model::Wux),
    X16OnX8Entry("AT93C56-X16-P93CWUX", "AT93C56", {"SER ATMEL AT93C56 X16,P93CWUX 5"}, 15, Model::Wux),
    X16OnX8Entry("AT93C66-X16-P93CWUX", "AT93C66", {"SER ATMEL AT93C66 X16,P93CWUX 6"}, 15, Model::Wux),
    X16OnX8Entry("AT93C86-X16-P93CWUX", "AT93C86", {"SER ATMEL AT93C86 X16,P93CWUX 9"}, 15, Model::Wux),
};

}  // namespace

}  // namespace sim
