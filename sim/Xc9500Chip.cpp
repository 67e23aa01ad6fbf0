// XC9500XL and XC9500 CPLDs behind their TAP; see Xc9500Chip.h.
#include "sim/Xc9500Chip.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "sim/ChipCatalog.h"

namespace sim {

using namespace xc9500;

// Erase and program pulse times as Xilinx publishes them for the families
// (XC9500XL/XV: erase 200 ms, program 20 ms; XC9500: erase 1.3 s, program
// 160 us, 640 us on the XC9536). IDCODEs: vendor 093h, FB count in BCD in
// bits 12-19, family 96h (XL) / 95h (5 V) in bits 20-27.
const Xc9500Part kXc9536XlPart = {"XC9536XL", true, 2, 0x09602093u, 200'000'000, 20'000'000};
const Xc9500Part kXc9572XlPart = {"XC9572XL", true, 4, 0x09604093u, 200'000'000, 20'000'000};
const Xc9500Part kXc9536Part = {"XC9536", false, 2, 0x09502093u, 1'300'000'000, 640'000};

namespace {

TapConfig TapOf(const Xc9500Part& part) {
  TapConfig c;
  c.part = part.name;
  c.irLength = 8;
  c.idcode = part.idcode;
  c.idcodeInstruction = kIdcode;
  return c;
}

uint32_t Field(const TapBits& bits, int from, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count && size_t(from + i) < bits.size(); ++i) v |= uint32_t(bits[size_t(from + i)] & 1) << i;
  return v;
}

void Put(TapBits& bits, int from, int count, uint32_t value) {
  for (int i = 0; i < count && size_t(from + i) < bits.size(); ++i) bits[size_t(from + i)] = (value >> i) & 1;
}

const char* InstructionName(uint32_t i) {
  switch (i) {
    case kFpgm: return "FPGM";
    case kFvfy: return "FVFY";
    case kFerase: return "FERASE";
    case kFbulk: return "FBULK";
    case kFblank: return "FBLANK";
    default: return "ISP";
  }
}

// The column of an address's low 5 bits, -1 when there is none.
int ColumnOf(uint32_t address) {
  const int group = int((address >> 3) & 3), inGroup = int(address & 7);
  return group < 3 && inGroup < 5 ? group * 5 + inGroup : -1;
}

}  // namespace

Xc9500Chip::Xc9500Chip(const Xc9500Part& part) : JtagChip(part.name, TapOf(part)), part_(part) {
  // Read and write protect fuses programmed: a read captures zeros, FPGM and
  // FERASE are refused until the session's override (an FERASE with
  // AA55h), after which the erase clears them.
  std::vector<uint32_t> locked;
  for (const ProtectFuse& f : protectFuses()) locked.push_back(part.xl ? 1u : 0u), (void)f;
  answerProtection({.source = "Xilinx XC9500 and XC9500XL bitstream notes and the family's JTAG programming "
                              "description (read and write protection, the erase override)",
                    .locked = std::move(locked),
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the instruction capture's read and write protect bits"});
  // Absolute maximum VCC (XC9500 DS063: 7.0 V; XC9500XL DS054: 4.0 V) on
  // the VCCINT pins of the 44-pin PLCC (21, 41).
  rateSupply({21, 41}, part.xl ? 4000 : 7000);
  main_.resize(size_t(part.fbs) * size_t(rows()) * kColumns);
  for (int fb = 0; fb < part.fbs; ++fb)
    for (int r = 0; r < rows(); ++r)
      for (int c = 0; c < kColumns; ++c) main_[index(fb, r, c)] = erasedCell(columnBits(c));
  if (!part.xl) {
    uim_.resize(size_t(part.fbs) * size_t(part.fbs) * kUimRows * kUimColumns);
    for (size_t i = 0; i < uim_.size(); ++i) uim_[i] = erasedCell(uimColumnBits(int(i % kUimColumns)));
  }
  page_.resize(kColumns);
  word_.assign(part.xl ? size_t(part.fbs) : 1, part.xl ? 0 : 0xFF);
  status_ = part.xl ? 1 : 3;
  latchProtection();
}

size_t Xc9500Chip::uimIndex(int fb, int sub, int row, int column) const {
  return ((size_t(fb) * size_t(part_.fbs) + size_t(sub)) * kUimRows + size_t(row)) * kUimColumns + size_t(column);
}

uint8_t Xc9500Chip::cell(int fb, int row, int column) const { return main_.at(index(fb, row, column)); }

void Xc9500Chip::setCell(int fb, int row, int column, uint8_t value) {
  main_.at(index(fb, row, column)) = uint8_t(value & ((1u << columnBits(column)) - 1));
}

uint8_t Xc9500Chip::uimCell(int fb, int sub, int row, int column) const { return uim_.at(uimIndex(fb, sub, row, column)); }

std::vector<Xc9500Chip::ProtectFuse> Xc9500Chip::protectFuses() const {
  std::vector<ProtectFuse> fuses;
  if (part_.xl) {
    for (int fb = 0; fb < part_.fbs; ++fb) {
      fuses.push_back({fb, kProtectRow, kWriteProtectColumn, false});
      fuses.push_back({fb, kProtectRow, kReadProtectColumn, true});
    }
    return fuses;
  }
  for (int fb = 0; fb < part_.fbs; ++fb) {
    fuses.push_back({fb, kProtectRow, kReadProtectColumn, true});
    fuses.push_back({fb, kFiveVoltProtectRowB, kReadProtectColumn, true});
    fuses.push_back({fb, kFiveVoltProtectRowB, kWriteProtectColumn, false});
  }
  return fuses;
}

bool Xc9500Chip::readProtected() const {
  for (const ProtectFuse& f : protectFuses()) {
    const bool bit = (cell(f.fb, f.row, f.column) >> kProtectBit) & 1;
    if (f.read && (part_.xl ? bit : !bit)) return true;
  }
  return false;
}

bool Xc9500Chip::writeProtected() const {
  for (const ProtectFuse& f : protectFuses()) {
    const bool bit = (cell(f.fb, f.row, f.column) >> kProtectBit) & 1;
    if (!f.read && (part_.xl ? bit : !bit)) return true;
  }
  return false;
}

std::optional<ChipModel::Memory> Xc9500Chip::protection() {
  return Memory{"protect", uint32_t(protectFuses().size()), 1,
                [this](uint32_t i) {
                  const ProtectFuse f = protectFuses().at(i);
                  return uint32_t((cell(f.fb, f.row, f.column) >> kProtectBit) & 1);
                },
                [this](uint32_t i, uint32_t v) {
                  const ProtectFuse f = protectFuses().at(i);
                  const uint8_t now = cell(f.fb, f.row, f.column);
                  setCell(f.fb, f.row, f.column, uint8_t((now & ~(1u << kProtectBit)) | (v & 1) << kProtectBit));
                }};
}

std::vector<ChipModel::Memory> Xc9500Chip::memories() {
  std::vector<Memory> m;
  m.push_back({"fuses", uint32_t(main_.size()), 8, [this](uint32_t i) { return uint32_t(main_.at(i)); },
               [this](uint32_t i, uint32_t v) {
                 main_.at(i) = uint8_t(v & ((1u << columnBits(int(i % kColumns))) - 1));
               }});
  if (!part_.xl) {
    m.push_back({"uim", uint32_t(uim_.size()), 8, [this](uint32_t i) { return uint32_t(uim_.at(i)); },
                 [this](uint32_t i, uint32_t v) {
                   uim_.at(i) = uint8_t(v & ((1u << uimColumnBits(int(i % kUimColumns))) - 1));
                 }});
  }
  return m;
}

// ---- Status and the operation in progress -------------------------------------------

bool Xc9500Chip::busy() const {
  if (pending_.kind != Pending::Kind::Erase) return false;
  if (neverFinishes()) return true;
  if (doneAtPoll_) return pending_.polls < *doneAtPoll_;
  return now() - pending_.start < part_.eraseNs;
}

uint32_t Xc9500Chip::statusBits() const { return busy() ? 0u : status_; }

void Xc9500Chip::endPending(const char* what) {
  if (pending_.kind == Pending::Kind::Program) {
    const uint64_t ran = now() - pending_.start;
    if (ran < part_.programNs &&
        jtagViolation(std::string("program pulse cut short by ") + what + " after " + Ms(ran) + " (needs " +
                      Ms(part_.programNs) + ")")) {
      main_ = pending_.undoMain;
    }
  } else if (pending_.kind == Pending::Kind::Erase && busy() && !neverFinishes()) {
    if (jtagViolation(std::string("erase cut short by ") + what + " after " + Ms(now() - pending_.start) +
                      " (needs " + Ms(part_.eraseNs) + ")")) {
      main_ = pending_.undoMain;
      uim_ = pending_.undoUim;
    }
  }
  pending_ = {};
}

void Xc9500Chip::tapCaptured(bool ir) {
  holdStuckBits();
  if (pending_.kind == Pending::Kind::Erase && !ir && tap().instruction() == pending_.instruction) return;  // a poll
  if (pending_.kind != Pending::Kind::None) endPending(ir ? "an instruction scan" : "a data scan");
}

void Xc9500Chip::tapInstruction(uint32_t instruction) {
  erasesStarted_.clear();
  if (instruction == kIspex) {
    isp_ = false;
    overridden_ = false;
    latchProtection();
  }
}

void Xc9500Chip::tapReset() {
  if (pending_.kind != Pending::Kind::None) endPending("Test-Logic-Reset");
  overridden_ = false;
  latchProtection();
}

std::optional<uint32_t> Xc9500Chip::tapIrStatus() {
  uint32_t s = (writeLatched_ ? 1u : 0u) | (readLatched_ ? 2u : 0u);
  if (part_.xl && isp_) s |= 4u;
  return s;
}

// ---- Registers ---------------------------------------------------------------------------

std::optional<TapRegister> Xc9500Chip::registerFor(uint32_t instruction) {
  switch (instruction) {
    case kIspen:
    case 0xE9:
      return TapRegister{6, {}, [this](const TapBits&) {
                           if (scanLengthOk("ISPEN", 6)) isp_ = true;
                         }};
    case kFpgm:
    case kFvfy:
      return TapRegister{registerBits(), [this] { return captureConfiguration(); },
                         [this, instruction](const TapBits& b) { onConfiguration(instruction, b); }};
    case kFerase:
    case kFbulk:
    case kFblank:
      if (!part_.xl) {
        if (instruction == kFblank) return std::nullopt;
        return TapRegister{registerBits(), [this] { return captureConfiguration(); },
                           [this, instruction](const TapBits& b) { onConfiguration(instruction, b); }};
      }
      return TapRegister{18, [this] { return captureAddress(); },
                         [this, instruction](const TapBits& b) { onAddress(instruction, b); }};
    case 0x00:
    case 0x01:
    case 0x02:
      return TapRegister{54 * part_.fbs, {}, {}};
    default:
      return std::nullopt;
  }
}

bool Xc9500Chip::inIsp(const char* what) {
  if (isp_) return true;
  return !jtagViolation(std::string(what) + " outside ISP mode");
}

TapBits Xc9500Chip::captureConfiguration() {
  TapBits bits(size_t(registerBits()), 0);
  const bool poll = pending_.kind == Pending::Kind::Erase;
  Put(bits, 0, 2, statusBits());
  if (poll) ++pending_.polls;
  for (size_t f = 0; f < word_.size(); ++f) Put(bits, 2 + 8 * int(f), 8, word_[f]);
  const int at = 2 + 8 * int(word_.size());
  Put(bits, at, part_.xl ? 16 : 17, lastAddress_);
  return bits;
}

TapBits Xc9500Chip::captureAddress() {
  TapBits bits(18, 0);
  Put(bits, 0, 2, statusBits());
  if (pending_.kind == Pending::Kind::Erase) ++pending_.polls;
  Put(bits, 2, 16, lastAddress_);
  return bits;
}

std::vector<uint8_t> Xc9500Chip::readWord(uint32_t address) const {
  if (part_.xl) {
    std::vector<uint8_t> w(size_t(part_.fbs), 0);
    const int row = int((address >> 5) & 0x7F), column = ColumnOf(address);
    if (readLatched_ || row >= rows() || column < 0) return w;
    for (int f = 0; f < part_.fbs; ++f) w[size_t(f)] = cell(f, row, column);
    return w;
  }
  if (readLatched_) return {0};
  const int fb = int(address >> 13);
  if (fb >= part_.fbs) return {0xFF};
  uint8_t v;
  if (address & 0x1000) {
    const int sub = int((address >> 8) & 0xF), row = int((address >> 3) & 0x1F), column = int(address & 7);
    if (sub >= part_.fbs || row >= kUimRows || column >= kUimColumns) return {0xFF};
    v = uimCell(fb, sub, row, column);
    return {uint8_t(v | ~((1u << uimColumnBits(column)) - 1))};
  }
  const int row = int((address >> 5) & 0x7F), column = ColumnOf(address);
  if (row >= rows() || column < 0) return {0xFF};
  v = cell(fb, row, column);
  return {uint8_t(v | ~((1u << columnBits(column)) - 1))};
}

void Xc9500Chip::onConfiguration(uint32_t instruction, const TapBits& bits) {
  const char* name = InstructionName(instruction);
  if (!scanLengthOk(name, registerBits()) || !inIsp(name)) return;
  const uint32_t control = Field(bits, 0, 2);
  const int dataBytes = part_.xl ? part_.fbs : 1;
  const uint32_t address = Field(bits, 2 + 8 * dataBytes, part_.xl ? 16 : 17);
  lastAddress_ = address;
  if (instruction == kFerase || instruction == kFbulk) {
    if (control & 2) startErase(instruction, address);
    return;
  }
  if (instruction == kFvfy) {
    if (control & 2) word_ = readWord(address);
    return;
  }
  // FPGM
  if (control & 1) {
    if (part_.xl) {
      const int column = ColumnOf(address);
      if (column >= 0) {
        std::vector<uint8_t> data(static_cast<size_t>(dataBytes), uint8_t(0));
        for (int f = 0; f < dataBytes; ++f) data[size_t(f)] = uint8_t(Field(bits, 2 + 8 * f, 8));
        page_[size_t(column)] = std::move(data);
      }
    } else {
      page5v_.push_back({address, uint8_t(Field(bits, 2, 8))});
    }
  }
  if (control & 2) program(address);
}

void Xc9500Chip::onAddress(uint32_t instruction, const TapBits& bits) {
  const char* name = InstructionName(instruction);
  if (!scanLengthOk(name, 18) || !inIsp(name)) return;
  const uint32_t control = Field(bits, 0, 2);
  const uint32_t address = Field(bits, 2, 16);
  lastAddress_ = address;
  if (!(control & 2)) return;
  if (instruction == kFblank) {
    const bool blank = std::all_of(main_.begin(), main_.end(), [](uint8_t v) { return v == 0; });
    status_ = blank ? 1 : 2;
    return;
  }
  startErase(instruction, address);
}

void Xc9500Chip::startErase(uint32_t instruction, uint32_t address) {
  // Further scans of the same instruction and address read the status.
  if (!erasesStarted_.insert({instruction, address}).second) return;
  if (instruction == kFerase && (address & 0xFFFF) == kOverrideKey) overridden_ = true;
  if (writeRefused()) {
    status_ = part_.xl ? 2 : 1;
    return;
  }
  std::vector<uint8_t> beforeMain = main_, beforeUim = uim_;
  bool any = false;
  auto eraseFb = [&](int fb, bool uimArea) {
    if (fb < 0 || fb >= part_.fbs) return;
    any = true;
    if (neverFinishes()) return;
    if (uimArea) {
      for (int s = 0; s < part_.fbs; ++s)
        for (int r = 0; r < kUimRows; ++r)
          for (int c = 0; c < kUimColumns; ++c) uim_[uimIndex(fb, s, r, c)] = erasedCell(uimColumnBits(c));
    } else {
      for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < kColumns; ++c) main_[index(fb, r, c)] = erasedCell(columnBits(c));
    }
  };
  const bool uimArea = !part_.xl && (address & 0x1000);
  if (instruction == kFbulk) {
    for (int fb = 0; fb < part_.fbs; ++fb) eraseFb(fb, uimArea);
  } else {
    eraseFb(int(address >> (part_.xl ? 12 : 13)), uimArea);
  }
  status_ = part_.xl ? 1 : 3;
  if (!any) return;  // nothing there: done at once
  ++erases_;
  pending_ = {};
  pending_.kind = Pending::Kind::Erase;
  pending_.start = now();
  pending_.instruction = instruction;
  pending_.undoMain = std::move(beforeMain);
  pending_.undoUim = std::move(beforeUim);
  holdStuckBits();
}

void Xc9500Chip::program(uint32_t address) {
  const uint32_t done = part_.xl ? 1u : 3u, refused = part_.xl ? 2u : 1u;
  if (writeRefused()) {
    status_ = refused;
    page_.assign(kColumns, std::nullopt);
    page5v_.clear();
    return;
  }
  std::vector<uint8_t> before = main_, beforeUim = uim_;
  if (part_.xl) {
    const int row = int((address >> 5) & 0x7F);
    if (row < rows()) {
      for (int c = 0; c < kColumns; ++c) {
        if (!page_[size_t(c)]) continue;
        const uint8_t mask = uint8_t((1u << columnBits(c)) - 1);
        for (int f = 0; f < part_.fbs; ++f) main_[index(f, row, c)] |= uint8_t((*page_[size_t(c)])[size_t(f)] & mask);
      }
    }
  } else {
    for (const auto& [a, byte] : page5v_) {
      const int fb = int(a >> 13);
      if (fb >= part_.fbs) continue;
      if (a & 0x1000) {
        const int sub = int((a >> 8) & 0xF), row = int((a >> 3) & 0x1F), column = int(a & 7);
        if (sub >= part_.fbs || row >= kUimRows || column >= kUimColumns) continue;
        uim_[uimIndex(fb, sub, row, column)] &= uint8_t(byte | ~((1u << uimColumnBits(column)) - 1));
      } else {
        const int row = int((a >> 5) & 0x7F), column = ColumnOf(a);
        if (row >= rows() || column < 0) continue;
        main_[index(fb, row, column)] &= uint8_t(byte | ~((1u << columnBits(column)) - 1));
      }
    }
  }
  if (refusesProtection_) {
    // The protect fuses stay as they were (erased on a part just erased).
    for (const ProtectFuse& f : protectFuses()) {
      const uint8_t bit = uint8_t(1u << kProtectBit);
      uint8_t& now = main_[index(f.fb, f.row, f.column)];
      now = uint8_t((now & ~bit) | (before[index(f.fb, f.row, f.column)] & bit));
    }
  }
  page_.assign(kColumns, std::nullopt);
  page5v_.clear();
  status_ = done;
  ++programPulses_;
  pending_ = {};
  pending_.kind = Pending::Kind::Program;
  pending_.start = now();
  pending_.undoMain = std::move(before);
  pending_.undoUim = std::move(beforeUim);
  holdStuckBits();
}

// ---- Catalogue ---------------------------------------------------------------------------

namespace {

std::vector<uint8_t> IdBytes(uint32_t id) {
  return {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
}

ChipEntry Entry(const Xc9500Part& part, std::vector<std::string> listings) {
  const uint32_t rows = part.xl ? 108 : 72;
  ChipEntry e{.part = part.name,
              .family = ChipFamily::Cpld,
              .memories = {{"fuses", uint32_t(part.fbs) * rows * kColumns, 8}},
              .identity = IdBytes(part.idcode),
              .reversible = false,
              .hangs = true,
              .make = [&part](bool) { return std::make_shared<Xc9500Chip>(part); },
              .listings = std::move(listings)};
  if (!part.xl) e.memories.push_back({"uim", uint32_t(part.fbs * part.fbs * kUimRows * kUimColumns), 8});
  return e;
}

// The rows of the XC9500 windows that program them ("jbs=": 8 data bits for
// each function block of an XL part).
const ChipRegistration kXc9500Parts[] = {
    Entry(kXc9536XlPart, {"PLD XILINX XC9536XL,XC95X 2 jbs=16 vcc=3300"}),
    Entry(kXc9572XlPart, {"PLD XILINX XC9572XL,XC95X 2 vcc=3300"}),
    Entry(kXc9536Part, {"PLD XILINX XC9536,XC95XXX5V 2"}),
};

}  // namespace

}  // namespace sim
