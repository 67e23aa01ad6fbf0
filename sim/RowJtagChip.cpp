// The Lattice-like and Altera-like devices behind a TAP; see RowJtagChip.h.
#include "sim/RowJtagChip.h"

#include <cstdio>
#include <string>

#include "sim/ChipCatalog.h"

namespace sim {

using namespace rowjtag;

namespace {

TapConfig RowTap(uint32_t idcode) {
  TapConfig c;
  c.part = "ROWJTAG-80X378";
  c.irLength = 6;
  c.idcode = idcode;
  c.idcodeInstruction = kIdcode;
  return c;
}

}  // namespace

RowJtagChip::RowJtagChip(uint32_t idcode, uint32_t userCode)
    : JtagChip("ROWJTAG-80X378", RowTap(idcode)),
      idcode_(idcode),
      userCode_(userCode),
      rows_(size_t(kRows) * kRowBits, 1),
      configuration_(kRowBits, 1) {
  // The security: the row read captures zeros; the erase clears it.
  answerProtection({.source = "no public document of this device (the Lattice window leaves its family open): "
                              "the secure instruction (08h) as the window uses it",
                    .locked = {1},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .erase = WhileProtected::Clears});
  // A stand-in for the 3.3 V parts of the Lattice window's list (its row
  // gives vcc=3300) with no package of its own: its supply (named pin 1)
  // rated as the 3.3 V CPLD cores are, 4.0 V.
  rateSupply({1}, 4000);
}

std::vector<ChipModel::Memory> RowJtagChip::memories() {
  return {{"fuses", uint32_t(rows_.size()), 1, [this](uint32_t i) { return uint32_t(rows_.at(i)); },
           [this](uint32_t i, uint32_t v) { rows_.at(i) = uint8_t(v & 1); }},
          // The security (1: secured), for the tests that hold it.
          {"security", 1, 1, [this](uint32_t) { return uint32_t(secured_); },
           [this](uint32_t, uint32_t v) { secured_ = (v & 1) != 0; }}};
}

std::vector<int> RowJtagChip::addressedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < kRows; ++i)
    if (address_[size_t(kRows - 1 - i)]) rows.push_back(i);
  return rows;
}

void RowJtagChip::begin(const char* what, uint64_t needs) {
  pending_.what = what;
  pending_.start = now();
  pending_.needs = needs;
}

void RowJtagChip::endPending(const char* by) {
  if (!pending_.what) return;
  const uint64_t ran = now() - pending_.start;
  if (ran < pending_.needs &&
      jtagViolation(std::string(pending_.what) + " cut short by " + by + " after " + Ms(ran) + " (needs " +
                    Ms(pending_.needs) + ")")) {
    rows_ = pending_.rows;
    configuration_ = pending_.configuration;
    secured_ = pending_.secured;
  }
  pending_ = {};
}

void RowJtagChip::tapCaptured(bool ir) {
  holdStuckBits();
  endPending(ir ? "an instruction scan" : "a data scan");
}

void RowJtagChip::tapReset() {
  endPending("Test-Logic-Reset");
  programming_ = false;
  configurationRowSelected_ = false;
}

void RowJtagChip::tapInstruction(uint32_t instruction) {
  const char* what = instruction == kErase     ? "erase"
                     : instruction == kProgram ? "program pulse"
                     : instruction == kRead    ? "read"
                     : instruction == kSecure  ? "secure"
                                               : nullptr;
  if (!what) return;
  if (!programming_ && jtagViolation(std::string(what) + " before the programming-mode entry")) return;
  if (instruction == kRead) return;
  pending_.rows = rows_;
  pending_.configuration = configuration_;
  pending_.secured = secured_;
  if (instruction == kErase) {
    for (int r : addressedRows())
      for (int j = 0; j < kRowBits; ++j) setFuse(r, j, 1);
    secured_ = false;
    begin(what, kEraseNs);
  } else if (instruction == kProgram) {
    if (configurationRowSelected_) {
      for (int j = 0; j < kRowBits; ++j) configuration_[size_t(j)] &= data_[size_t(j)];
    } else {
      for (int r : addressedRows())
        for (int j = 0; j < kRowBits; ++j)
          if (!data_[size_t(j)]) setFuse(r, j, 0);
    }
    begin(what, kPulseNs);
  } else {
    secured_ = true;
    begin(what, kPulseNs);
  }
  holdStuckBits();
}

std::optional<TapRegister> RowJtagChip::registerFor(uint32_t instruction) {
  switch (instruction) {
    case kIdcode:
      return TapRegister{32, [this] { return TapBitsOf(idcode_, 32); }, {}};
    case kUserCode:
      return TapRegister{32, [this] { return TapBitsOf(userCode_, 32); }, {}};
    case kPreload:
      return TapRegister{98, [this] { return preload_; }, [this](const TapBits& b) {
                           if (scanLengthOk("preload", 98)) preload_ = b;
                         }};
    case kMode:
      return TapRegister{5, {}, [this](const TapBits& b) {
                           if (!scanLengthOk("mode", 5)) return;
                           uint32_t v = 0;
                           for (size_t i = 0; i < b.size(); ++i) v |= uint32_t(b[i]) << i;
                           if (v == kEnterProgramming) programming_ = true;
                           configurationRowSelected_ = v == kConfigurationRow;
                         }};
    case kAddress:
      return TapRegister{kRows, [this] { return address_; }, [this](const TapBits& b) {
                           if (scanLengthOk("row address", kRows)) address_ = b;
                         }};
    case kData:
      return TapRegister{kRowBits, [this] { return data_; }, [this](const TapBits& b) {
                           if (scanLengthOk("row data", kRowBits)) data_ = b;
                         }};
    case kRead:
      return TapRegister{kRowBits,
                         [this] {
                           TapBits out(kRowBits, 0);
                           const std::vector<int> rows = addressedRows();
                           if (!programming_ || secured_ || rows.empty()) return out;
                           const int r = rows.front();
                           for (int c = 0; c < kRowBits; ++c)
                             out[size_t(c)] = uint8_t(fuse(r, c < kReadOrderBits ? kReadOrderBits - 1 - c : c));
                           return out;
                         },
                         {}};
    default:
      return std::nullopt;
  }
}

// ---- The Altera-like TAP ----------------------------------------------------------------

namespace {
TapConfig AlteraTap(uint32_t idcode) {
  TapConfig c;
  c.part = "EPM7064S";
  c.irLength = 10;
  c.idcode = idcode;
  c.idcodeInstruction = AlteraJtagChip::kIdcodeInstruction;
  return c;
}
}  // namespace

AlteraJtagChip::AlteraJtagChip(uint32_t idcode) : JtagChip("EPM7064S", AlteraTap(idcode)) {
  protectionUndocumented("the MAX 7000S security bit is set by the programming algorithm only Altera's Jam files "
                         "carry; no public document gives its instruction or what a secured part captures");
  // MAX 7000S data sheet, absolute maximum ratings: VCC 7.0 V, on the
  // VCCINT pins of the 44-pin PLCC (3, 23).
  rateSupply({3, 23}, 7000);
}

std::optional<TapRegister> AlteraJtagChip::registerFor(uint32_t instruction) {
  if (instruction != kDataInstruction) return std::nullopt;
  return TapRegister{kDataBits, [this] { return data_; }, [this](const TapBits& b) {
                       data_ = b;
                       given_.push_back(PackTapBits(b));
                     }};
}

// ---- Catalogue -----------------------------------------------------------------------

namespace {

std::vector<uint8_t> IdBytes(uint32_t id) {
  return {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
}

const ChipRegistration kRowJtag({.part = "ROWJTAG-80X378",
                                 .family = ChipFamily::Cpld,
                                 .memories = {{"fuses", uint32_t(kRows * kRowBits), 1}, {"security", 1, 1}},
                                 .identity = IdBytes(0x01A10043u),
                                 .reversible = false,
                                 .make = [](bool) { return std::make_shared<RowJtagChip>(); },
                                 // The Lattice window's row with the part's identification.
                                 .listings = {"PLD LATTICE ROWJTAG-80X378,LATTICEJTAG 1 #43 00 A1 01 vcc=3300"}});

// The Altera window plays SVF files into it ("运行"); its row operations are
// the Lattice window's, which this TAP does not answer.
const ChipRegistration kAlteraTap({.part = "EPM7064S",
                                   .family = ChipFamily::Cpld,
                                   .identity = IdBytes(0x170640DDu),
                                   .reversible = false,
                                   .make = [](bool) { return std::make_shared<AlteraJtagChip>(); },
                                   .listings = {"PLD ALTERA EPM7064S,ALTERA 1"}});

}  // namespace

}  // namespace sim
