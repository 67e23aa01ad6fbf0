// Midrange PIC chip model (EEPROM, flash and EPROM 14-bit parts).
#include "sim/MidrangePic.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

// The programming pins of the DIP packages (18: PIC16C84 ... PIC16F628,
// PIC16C62x/71; 28: PIC16F873/876, PIC16F73/76, PIC16C62/72/73/76; 40:
// PIC16F874/877, PIC16F74/77, PIC16C64/65/74/77).
constexpr PicPins kDip28Pins{.mclr = 1, .vss = 19, .vdd = 20, .clock = 27, .data = 28, .vss2 = 8, .vdd2 = 0};
constexpr PicPins kDip40Pins{.mclr = 1, .vss = 31, .vdd = 32, .clock = 39, .data = 40, .vss2 = 12, .vdd2 = 11};

// PIC16F87x (DS39025): tera and tprog up to 4 ms each (an 08h cycle erases
// and programs), the bulk erase 8 ms; Vihh VDD + 3.5 V to 13.5 V; erase and
// write at 4.5-5.5 V, reads from 2.2 V; CP bits 4, 5, 12, 13, CPD bit 8.
MidrangePart F87x(const char* name, int words, int data, int deviceId, int dipPins) {
  const PicPins pins = dipPins == 40 ? kDip40Pins : kDip28Pins;
  return {.name = name, .programWords = words, .dataBytes = data, .deviceId = deviceId,
          .cpMask = 0x3030, .cpProtectsData = false, .oldBulkErase = true, .newBulkErase = false,
          .programOnlyClears = true, .eraseProgramUs = 8000, .programOnlyUs = 4000, .bulkEraseUs = 8000,
          .vddProgramMinMv = 4500, .vddProgramMaxMv = 5500, .vddReadMinMv = 2200, .vihhMinMv = 0,
          .vihhMaxMv = 13500, .pinMclr = pins.mclr, .pinVss = pins.vss, .pinVdd = pins.vdd, .pinClock = pins.clock,
          .pinData = pins.data, .dipPins = dipPins, .pinVss2 = pins.vss2, .pinVdd2 = pins.vdd2,
          .vihhAboveVddMv = 3500, .cpdMask = 0x0100};
}

// PIC16F7x (DS30324): Begin Programming 08h ... End Programming 0Eh of at
// least 1 ms, Bulk Erase 09h then 08h of at least 30 ms; CP bit 4; bits 5
// and 7-13 unimplemented; no data EEPROM; bits 4 and 5 of the commands are
// don't-care.
MidrangePart F7x(const char* name, int words, int deviceId, int dipPins) {
  const PicPins pins = dipPins == 40 ? kDip40Pins : kDip28Pins;
  return {.name = name, .programWords = words, .dataBytes = 0, .deviceId = deviceId,
          .cpMask = 0x0010, .cpProtectsData = false, .oldBulkErase = false, .newBulkErase = false,
          .programOnlyClears = true, .eraseProgramUs = 1000, .programOnlyUs = 1000, .bulkEraseUs = 30000,
          .vddProgramMinMv = 4500, .vddProgramMaxMv = 5500, .vddReadMinMv = 2000, .vihhMinMv = 0,
          .vihhMaxMv = 13500, .pinMclr = pins.mclr, .pinVss = pins.vss, .pinVdd = pins.vdd, .pinClock = pins.clock,
          .pinData = pins.data, .cells = PicCells::Flash7x, .dipPins = dipPins, .pinVss2 = pins.vss2,
          .pinVdd2 = pins.vdd2, .vihhAboveVddMv = 3500, .programOnlyCommand = false};
}

// PIC16C6x/7x (DS30228): EPROM programmed with 100 us pulses at VDDP
// 4.75-5.25 V, Vpp 12-14 V; reads from 2.0 V; no device ID.
MidrangePart C6x(const char* name, int words, uint16_t cp, int dipPins, bool plcc = false) {
  const PicPins pins = dipPins == 40 ? kDip40Pins : dipPins == 28 ? kDip28Pins : PicPins{};
  return {.name = name, .programWords = words, .dataBytes = 0, .deviceId = -1, .cpMask = cp,
          .cpProtectsData = false, .oldBulkErase = false, .newBulkErase = false, .programOnlyClears = true,
          .eraseProgramUs = 0, .programOnlyUs = 0, .bulkEraseUs = 0, .vddProgramMinMv = 4750,
          .vddProgramMaxMv = 5250, .vddReadMinMv = 2000, .vihhMinMv = 12000, .vihhMaxMv = 14000,
          .pinMclr = pins.mclr, .pinVss = pins.vss, .pinVdd = pins.vdd, .pinClock = pins.clock, .pinData = pins.data,
          .cells = PicCells::Eprom, .dipPins = dipPins, .pinVss2 = pins.vss2, .pinVdd2 = pins.vdd2,
          .programOnlyCommand = false, .programUs = 100, .plcc = plcc};
}

// PIC16F87xA (DS39589): Begin Programming Only (18h) runs until End
// Programming (17h), at least 1 ms; Begin Erase/Programming (08h) is
// self-timed, up to 8 ms; Chip Erase (1Fh) then 08h erases program and data
// memory in up to 8 ms (with the address counter in the configuration area
// the IDs and the configuration word too); CP bit 13, CPD bit 8 (the
// implemented bits are the configuration table's); Vihh VDD + 3.5 V to
// 13.5 V.
MidrangePart F87xA(const char* name, int words, int data, int deviceId, int dipPins) {
  MidrangePart p = F87x(name, words, data, deviceId, dipPins);
  p.cpMask = 0x2000;
  p.oldBulkErase = false;
  p.eraseProgramUs = 8000;
  p.programOnlyUs = 1000;
  p.bulkEraseUs = 8000;
  p.endCommand = 0x17;
  p.chipEraseCommand = true;
  p.allSupplyPins = true;
  return p;
}

// PIC12F6xx/16F6xx (DS41204): MCLR at Vihh before VDD rises; Bulk Erase
// Program (09h) and Data (0Bh) Memory are self-timed, up to 6 ms (with the
// address counter in the configuration area 09h also clears the IDs and
// the configuration word); Begin Programming (08h) self-timed, up to
// 2.5 ms; no Begin Programming Only; configuration bits 0-11, CP bit 6, CPD
// bit 7; Vihh 10-13.5 V; erase and write at 4.5-5.5 V here.
MidrangePart F6xx(const char* name, int words, int data, int deviceId, int dipPins) {
  const bool eight = dipPins == 8;
  return {.name = name, .programWords = words, .dataBytes = data, .deviceId = deviceId,
          .cpMask = 0x0040, .cpProtectsData = false, .oldBulkErase = false, .newBulkErase = true,
          .programOnlyClears = false, .eraseProgramUs = 2500, .programOnlyUs = 2500, .bulkEraseUs = 6000,
          .vddProgramMinMv = 4500, .vddProgramMaxMv = 5500, .vddReadMinMv = 2000, .vihhMinMv = 10000,
          .vihhMaxMv = 13500, .vppFirst = true, .pinMclr = 4, .pinVss = eight ? 8 : 14, .pinVdd = 1,
          .pinClock = eight ? 6 : 12, .pinData = eight ? 7 : 13, .dipPins = dipPins, .cpdMask = 0x0080,
          .programOnlyCommand = false, .bulkSelfTimed = true,
          // The 8-pin seat: pin 1 at socket row 17. The 14-pin seat: turned,
          // pin 1 at socket pin 27 (row 8 seen from pin 8).
          .seatRow = eight ? 17 : 8, .seatTurned = !eight};
}

// PIC12F629/675 and PIC16F630/676 (DS41191, DS41190, DS40039): the
// programming of the PIC12F6xx/16F6xx above (MCLR at Vihh before VDD,
// self-timed bulk erases and word writes) with 1K words and 128 bytes of
// data EEPROM; configuration bits 0-8 (CP bit 7, CPD bit 8, as
// p12f629.inc gives them) and the band-gap bits 12-13; the factory's
// oscillator calibration (a RETLW) in the last program word.
MidrangePart Calibrated(const char* name, int deviceId, int dipPins) {
  MidrangePart p = F6xx(name, 1024, 128, deviceId, dipPins);
  p.cpMask = 0x0080;
  p.cpdMask = 0x0100;
  p.factoryOscCal = 0x3480;
  p.factoryBandGap = 0x2000;
  return p;
}

// PIC16F882/883/884/886/887 (DS41287): MCLR at Vihh before VDD; Begin
// Programming (08h) internally timed, Begin Programming (18h) externally
// timed up to End Programming (0Ah); self-timed Bulk Erase Program (09h)
// and Data (0Bh) Memory; 2007h with all 14 bits (CP bit 6, CPD bit 7),
// 2008h with BOR4V and WRT1:0 (bits 8-10), the factory calibration word at
// 2009h, which programming does not change; 28-pin DIP.
MidrangePart F88x(const char* name, int words, int data, int deviceId) {
  return {.name = name, .programWords = words, .dataBytes = data, .deviceId = deviceId,
          .cpMask = 0x0040, .cpProtectsData = false, .oldBulkErase = false, .newBulkErase = true,
          .programOnlyClears = false, .eraseProgramUs = 2800, .programOnlyUs = 1000, .bulkEraseUs = 6000,
          .vddProgramMinMv = 4500, .vddProgramMaxMv = 5500, .vddReadMinMv = 2000, .vihhMinMv = 10000,
          .vihhMaxMv = 13500, .vppFirst = true, .pinMclr = kDip28Pins.mclr, .pinVss = kDip28Pins.vss,
          .pinVdd = kDip28Pins.vdd, .pinClock = kDip28Pins.clock, .pinData = kDip28Pins.data, .dipPins = 28,
          .pinVss2 = kDip28Pins.vss2, .pinVdd2 = kDip28Pins.vdd2, .cpdMask = 0x0080, .programOnlyCommand = true,
          .endCommand = 0x0A, .bulkSelfTimed = true, .calibration2009 = 0x2A5C};
}

}  // namespace

const std::vector<MidrangePart>& MidrangeParts() {
  // Sizes, device IDs and code-protection bits as gputils' headers give
  // them (p16c84.inc ... p16c74a.inc); the bits each configuration word
  // implements, and what the others read, are the part's row of the
  // configuration table (proto/parts/PicParts.h). Times are the
  // longest cycle times the documents give (what a programmer must
  // wait).
  static const std::vector<MidrangePart> parts = {
      //  name         words data  devid   cp      cpData old   new    clears 08h    18h    bulk   VDD prog    read  Vihh
      {"PIC16C84", 1024, 64, -1, 0x0010, false, true, false, false, 10000, 10000, 10000, 4500, 5500, 2000, 12000, 14000},
      {"PIC16F83", 512, 64, -1, 0x3FF0, true, true, false, true, 8000, 4000, 10000, 4500, 5500, 2000, 12000, 14000},
      {"PIC16F84", 1024, 64, -1, 0x3FF0, true, true, false, true, 8000, 4000, 10000, 4500, 5500, 2000, 12000, 14000},
      {"PIC16F84A", 1024, 64, 0x0563, 0x3FF0, true, false, true, true, 8000, 4000, 8000, 4500, 5500, 2000, 12000, 14000},
      F87x("PIC16F873", 4096, 128, 0x0960, 28),
      F87x("PIC16F877", 8192, 256, 0x09A0, 40),
      // PIC16F627/628 (DS30034): both bulk-erase forms, CP bits 10-13, CPD
      // bit 8, bit 9 unimplemented; Vihh VDD + 3.5 V to 13.5 V; MCLRE bit 5
      // (DS40300: 0 = RA5/MCLR is a digital input, MCLR tied to VDD inside).
      {.name = "PIC16F628", .programWords = 2048, .dataBytes = 128, .deviceId = 0x07C0,
       .cpMask = 0x3C00, .cpProtectsData = false, .oldBulkErase = true, .newBulkErase = true,
       .programOnlyClears = true, .eraseProgramUs = 8000, .programOnlyUs = 4000, .bulkEraseUs = 8000,
       .vddProgramMinMv = 4500, .vddProgramMaxMv = 5500, .vddReadMinMv = 2000, .vihhMinMv = 0, .vihhMaxMv = 13500,
       .vihhAboveVddMv = 3500, .cpdMask = 0x0100, .mclreMask = 0x0020},
      F7x("PIC16F73", 4096, 0x0600, 28),
      F7x("PIC16F77", 8192, 0x0660, 40),
      // p16c64.inc: bits 0-6 kept (bit 6 0 in every equate), CP bits 4-5.
      C6x("PIC16C64", 2048, 0x0030, 40),
      // p16c74a.inc / p16c622.inc: 14 bits, CP bits 4, 5, 8-13, BODEN bit 6.
      C6x("PIC16C74A", 4096, 0x3F30, 40, true),
      C6x("PIC16C622", 2048, 0x3F30, 18),
      // p16c71.inc: bits 0-4, CP bit 4.
      C6x("PIC16C71", 1024, 0x0010, 18),
      F87xA("PIC16F877A", 8192, 256, 0x0E20, 40),
      // PIC16F627A/628A/648A (DS41196): MCLR at Vihh before VDD rises;
      // Bulk Erase Program (09h) / Data (0Bh) Memory then Begin Programming
      // (08h), up to 6 ms; 08h self-timed, up to 4 ms; no Begin Programming
      // Only; CP bit 13, CPD bit 8, bits 9-12 unimplemented.
      {.name = "PIC16F628A", .programWords = 2048, .dataBytes = 128, .deviceId = 0x1060,
       .cpMask = 0x2000, .cpProtectsData = false, .oldBulkErase = false, .newBulkErase = true,
       .programOnlyClears = false, .eraseProgramUs = 4000, .programOnlyUs = 4000, .bulkEraseUs = 6000,
       .vddProgramMinMv = 4500, .vddProgramMaxMv = 5500, .vddReadMinMv = 2000, .vihhMinMv = 0, .vihhMaxMv = 13500,
       .vppFirst = true, .vihhAboveVddMv = 3500, .cpdMask = 0x0100, .programOnlyCommand = false},
      F6xx("PIC16F684", 2048, 256, 0x1080, 14),
      F6xx("PIC12F683", 2048, 256, 0x0460, 8),
      // PIC16F737 (DS30492): the PIC16F7x's externally timed cycles and
      // chip erase, a second configuration word at 2008h (FCMEN bit 0, IESO
      // bit 1, BORSEN bit 6); configuration bits 9 and 10 unimplemented, CP
      // bit 13.
      Calibrated("PIC12F629", 0x0F80, 8),
      Calibrated("PIC12F675", 0x0FC0, 8),
      Calibrated("PIC16F630", 0x10C0, 14),
      Calibrated("PIC16F676", 0x10E0, 14),
      F88x("PIC16F882", 2048, 128, 0x2000),
      F88x("PIC16F886", 8192, 256, 0x2060),
      // p16c620.inc / p16c73b.inc: 14 bits, CP bits 4, 5, 8-13, BODEN bit 6.
      C6x("PIC16C620", 512, 0x3F30, 18),
      C6x("PIC16C73B", 4096, 0x3F30, 28),
      [] {
        MidrangePart p = F7x("PIC16F737", 4096, 0x0BA0, 28);
        p.cpMask = 0x2000;
        p.mclreMask = 0x0020;  // CONFIG1 bit 5 (DS30498)
        return p;
      }(),
  };
  return parts;
}

const MidrangePart* FindMidrangePart(std::string_view name) {
  for (const MidrangePart& p : MidrangeParts())
    if (name == p.name) return &p;
  return nullptr;
}

namespace {

PicPins DipPins(const MidrangePart& part) {
  return {.mclr = part.pinMclr, .vss = part.pinVss, .vdd = part.pinVdd, .clock = part.pinClock,
          .data = part.pinData, .vss2 = part.pinVss2, .vdd2 = part.pinVdd2};
}

int DefaultRow(int dipPins) { return dipPins == 40 ? 1 : dipPins == 28 ? 7 : 12; }

constexpr PicPins kPlccPins{.mclr = 2, .vss = 13, .vdd = 12, .clock = 43, .data = 44, .vss2 = 34, .vdd2 = 35};
constexpr PicPins kQfpPins{.mclr = 18, .vss = 6, .vdd = 7, .clock = 16, .data = 17, .vss2 = 29, .vdd2 = 28};

Seat AdapterSeatOf(PicAdapter adapter) {
  const bool plcc = adapter == PicAdapter::Plcc44;
  const PicPins p = plcc ? kPlccPins : kQfpPins;
  std::vector<int> socketOf(45, 0);
  socketOf[size_t(p.mclr)] = 22;
  socketOf[size_t(p.vdd)] = socketOf[size_t(p.vdd2)] = 11;
  socketOf[size_t(p.vss)] = socketOf[size_t(p.vss2)] = 10;
  socketOf[size_t(p.clock)] = plcc ? 16 : 17;
  socketOf[size_t(p.data)] = plcc ? 19 : 20;
  return AdapterSeat(std::move(socketOf), p.vss, p.vdd);
}

}  // namespace

MidrangePic::MidrangePic(const MidrangePart& part, int firstRow)
    : ChipModel(part.name, Dip(part.dipPins,
                               firstRow > 0      ? firstRow
                               : part.seatRow > 0 ? part.seatRow
                                                  : DefaultRow(part.dipPins),
                               part.seatTurned)
                               .supplyPins(part.pinVss, part.pinVdd)),
      part_(part),
      pins_(DipPins(part)),
      program_(size_t(part.programWords), 0x3FFF),
      data_(size_t(part.dataBytes), 0xFF) {
  findConfigWords();
  declareSecondSupplyPair();
  eraseAll();
  factoryCalibration();
  watchRunning(pins_.mclr);
  watchOutputs();
  rateVdd();
  answerProtectionOfPart();
}

MidrangePic::MidrangePic(const MidrangePart& part, PicAdapter adapter)
    : ChipModel(part.name, AdapterSeatOf(adapter)),
      part_(part),
      pins_(adapter == PicAdapter::Plcc44 ? kPlccPins : kQfpPins),
      program_(size_t(part.programWords), 0x3FFF),
      data_(size_t(part.dataBytes), 0xFF) {
  findConfigWords();
  declareSecondSupplyPair();
  eraseAll();
  factoryCalibration();
  watchRunning(pins_.mclr);
  watchOutputs();
  rateVdd();
  answerProtectionOfPart();
}

void MidrangePic::rateVdd() {
  // VDD with respect to VSS, absolute maximum ratings: 6.5 V on the
  // PIC16F627/628 (DS40300), PIC16F62xA (DS40044), PIC12F629/675 (DS41190),
  // PIC16F630/676 (DS40039), PIC12F683 (DS41211), PIC16F684 (DS41202) and
  // PIC16F88x (DS41291); 7.5 V on the others.
  const std::string_view n = part_.name;
  const bool low = n.starts_with("PIC16F62") || n.starts_with("PIC16F64") || n.starts_with("PIC12F6") ||
                   n == "PIC16F630" || n == "PIC16F676" || n == "PIC16F684" || n.starts_with("PIC16F88");
  const bool f88 = n == "PIC16F87" || n == "PIC16F88";
  std::vector<int> vdd = {pins_.vdd};
  if (pins_.vdd2 != 0) vdd.push_back(pins_.vdd2);
  rateSupply(vdd, low && !f88 ? 6500 : 7500);
}

void MidrangePic::enabledOutputs(Programmer&, PinSet& out) {
  if (inMode_ && phase_ == Phase::DataOut && outIndex_ > 0) out.set(size_t(pins_.data));
}

void MidrangePic::findConfigWords() {
  if (!partConfig()) return;
  word1_ = partConfig()->Find("2007h");
  word2_ = partConfig()->Find("2008h");
}

void MidrangePic::declareSecondSupplyPair() {
  std::vector<int> vdd, vss;
  if (pins_.vdd2 != 0) vdd.push_back(pins_.vdd2);
  if (pins_.vss2 != 0) vss.push_back(pins_.vss2);
  declareSupplyPins(vdd, vss);
}

void MidrangePic::factoryCalibration() {
  if (part_.factoryOscCal == 0) return;
  program_.back() = part_.factoryOscCal;
  config_ = uint16_t((config_ & ~0x3000) | (part_.factoryBandGap & 0x3000));
}

std::vector<ChipModel::Memory> MidrangePic::memories() {
  const size_t words = program_.size() - (part_.factoryOscCal != 0 ? 1 : 0);
  std::vector<Memory> m = {{"program", uint32_t(words), 14,
                            [this](uint32_t a) { return uint32_t(program_[a]); },
                            [this](uint32_t a, uint32_t v) { program_[a] = uint16_t(v & 0x3FFF); }}};
  if (!data_.empty())
    m.push_back({"data", uint32_t(data_.size()), 8, [this](uint32_t a) { return uint32_t(data_[a]); },
                 [this](uint32_t a, uint32_t v) { data_[a] = uint8_t(v); }});
  // The ID locations 2000h-2003h: 14 bits each, every bit readable.
  m.push_back({"userid", 4, 14, [this](uint32_t a) { return uint32_t(ids_[a]); },
               [this](uint32_t a, uint32_t v) { ids_[a] = uint16_t(v & 0x3FFF); }});
  return m;
}

std::optional<ChipModel::Memory> MidrangePic::configuration() {
  return Memory{"config", word2_ ? 2u : 1u, 14,
                [this](uint32_t k) { return uint32_t(k == 0 ? configWord() : configWord2()); },
                [this](uint32_t k, uint32_t v) {
                  if (k == 0) setConfigWord(uint16_t(v));
                  else setConfigWord2(uint16_t(v));
                }};
}

bool MidrangePic::supplyPin(int chipPin) const {
  return chipPin == pins_.vdd || chipPin == pins_.vss || chipPin == pins_.mclr ||
         (pins_.vdd2 != 0 && chipPin == pins_.vdd2) || (pins_.vss2 != 0 && chipPin == pins_.vss2);
}

int MidrangePic::ratingMillivolts(int chipPin) const {
  if (chipPin == pins_.mclr) return 14000;
  if (chipPin == pins_.vdd || (pins_.vdd2 != 0 && chipPin == pins_.vdd2)) return 7500;
  if (part_.dipPins == 18 && seat().chipPins() == 18 && chipPin == 3) return 8500;  // RA4, open drain
  return 7000;
}

int MidrangePic::line(Programmer& p, int chipPin) const {
  return contacts(chipPin) ? p.readPin(socketPin(chipPin)) : 1;
}

void MidrangePic::eraseAll() {
  for (auto& w : program_) w = 0x3FFF;
  for (auto& b : data_) b = 0xFF;
  ids_.fill(0x3FFF);
  config_ = kept1();
  config2_ = kept2();
  charge_.clear();
}

void MidrangePic::answerProtectionOfPart() {
  const uint16_t mask = uint16_t(part_.cpMask | part_.cpdMask);
  const bool eprom = part_.cells == PicCells::Eprom;
  answerProtection({.source = eprom ? "Microchip DS30228 (PIC16C6x/7x EPROM programming), code protection: protected "
                                      "program memory reads 0 and takes no program; no erase"
                                    : "Microchip midrange flash programming specifications (DS30262, DS39025, "
                                      "DS39589, DS41196, DS41191), code protection: protected program memory (and "
                                      "the data memory under CPD) reads 0 and takes no write; the bulk erase from "
                                      "the configuration area clears the protection",
                    .locked = {uint32_t(0x3FFF & ~mask)},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored,
                    .erase = eprom ? WhileProtected::Unaffected : WhileProtected::Clears,
                    .configRead = WhileProtected::Unaffected});
}

std::optional<ChipModel::Memory> MidrangePic::protection() {
  const uint16_t mask = uint16_t(part_.cpMask | part_.cpdMask);
  return Memory{"cp", 1, 14, [this, mask](uint32_t) { return uint32_t((config_ | ~mask) & 0x3FFF); },
                [this, mask](uint32_t, uint32_t v) { config_ = uint16_t((config_ & ~mask) | (v & mask)); }};
}

bool MidrangePic::codeProtected() const { return (config_ & part_.cpMask) != part_.cpMask; }

bool MidrangePic::dataProtected() const {
  if (part_.cpProtectsData && codeProtected()) return true;
  return part_.cpdMask != 0 && (config_ & part_.cpdMask) != part_.cpdMask;
}

int MidrangePic::vddMv(Programmer& p) const {
  const int a = supplyOn(p, pins_.vdd).vccMv;
  return a > 0 || pins_.vdd2 == 0 ? a : supplyOn(p, pins_.vdd2).vccMv;
}

bool MidrangePic::vssOn(Programmer& p) const {
  return grounded(p, pins_.vss) || (pins_.vss2 != 0 && grounded(p, pins_.vss2));
}

bool MidrangePic::powered(Programmer& p, bool& vdd, bool& vss, bool& mclr, std::string& why) const {
  vdd = vddOn(p);
  vss = vssOn(p);
  // A driver holding MCLR low keeps the Vpp off the pin (the programmer
  // logs the short).
  const int vpp = drivenLevel(p, pins_.mclr) == 0 ? 0 : supplyOn(p, pins_.mclr).vppMv;
  mclr = vpp > 0;
  const int minMv = std::max(part_.vihhMinMv, part_.vihhAboveVddMv > 0 ? vddMv(p) + part_.vihhAboveVddMv : 0);
  if (mclr && (vpp < minMv || vpp > part_.vihhMaxMv)) {
    char b[96];
    std::snprintf(b, sizeof b, "MCLR at %d mV, outside %d-%d mV", vpp, minMv, part_.vihhMaxMv);
    why = b;
    return false;
  }
  return true;
}

void MidrangePic::onSupplies(Programmer& p) {
  bool vdd = false, vss = false, mclr = false;
  std::string why;
  const bool levelOk = powered(p, vdd, vss, mclr, why);
  const bool all = vdd && vss && mclr;
  if (inMode_) {
    if (!all || !levelOk) leaveMode(p);
  } else if (all && !(prevVdd_ && prevVss_ && prevMclr_)) {
    // Which supply arrived last decides whether the order is the part's.
    const bool mclrLast = !prevMclr_ && prevVdd_ && prevVss_;
    const bool vddLast = !prevVdd_ && prevMclr_ && prevVss_;
    if (part_.vppFirst ? vddLast : mclrLast) {
      if (!levelOk) {
        refuse(p, why);
      } else if (vddMv(p) < part_.vddReadMinMv) {
        refuse(p, "VDD at " + std::to_string(vddMv(p)) + " mV");
      } else if (line(p, pins_.clock) != 0 || line(p, pins_.data) != 0) {
        refuse(p, "RB6/RB7 not held low when programming mode was entered");
      } else {
        inMode_ = true;
        pairUnfedLogged_ = false;
        ++entries_;
        pc_ = 0;
        latch_ = 0x3FFF;
        lastLoad_ = Load::None;
        pairOne_ = oldBulkMode_ = armProgram_ = armData_ = false;
        phase_ = Phase::Command;
        bits_ = 0;
        shift_ = 0;
        outIndex_ = 0;
        clockLevel_ = 0;
      }
    } else if (part_.vppFirst) {
      refuse(p, mclrLast ? "MCLR raised after VDD: this part wants Vpp before VDD"
                                   : "VSS switched last while VDD and MCLR were on");
    } else {
      refuse(p, !prevMclr_ ? "VDD or VSS switched while MCLR rose" : "MCLR at Vpp before VDD and VSS");
    }
  }
  if (prevVdd_ && !vdd) checkMargins(p);
  prevVdd_ = vdd;
  prevVss_ = vss;
  prevMclr_ = mclr;
}

void MidrangePic::refuse(Programmer& p, const std::string& why) {
  refusals_.push_back(why);
  violation(p, "programming mode refused: " + why);
}

void MidrangePic::abortCycle(Programmer& p, const char* why) {
  ++cyclesAborted_;
  cycle_ = Cycle::None;
  if (!neverFinishes()) {
    char b[128];
    std::snprintf(b, sizeof b, "%s: the cycle at %04x was cut short", why, unsigned(cycleAddress_));
    violation(p, b);
  }
}

void MidrangePic::leaveMode(Programmer& p) {
  settle(p.clock().nowNs());
  if (cycle_ != Cycle::None) abortCycle(p, "programming mode left");
  if (pulsing_) {
    violation(p, "programming mode left during a programming pulse");
    endPulse(p, false);
  }
  inMode_ = false;
  phase_ = Phase::Command;
  bits_ = 0;
  outIndex_ = 0;
}

const char* MidrangePic::running(Programmer& p) {
  if (inMode_ || !vddOn(p) || !vssOn(p)) return nullptr;
  // At the programming level the entry has it (taken or refused).
  const int mclr = millivolts(p, pins_.mclr);
  const int vihh = std::max(part_.vihhMinMv, part_.vihhAboveVddMv > 0 ? vddMv(p) + part_.vihhAboveVddMv : 0);
  if (mclr >= vihh) return nullptr;
  if (part_.vppFirst) return "VDD on outside programming mode, MCLR possibly configured as an input";
  if (part_.mclreMask != 0 && (configWord() & part_.mclreMask) == 0)
    return "VDD on outside programming mode with MCLRE 0 (MCLR an input, reset tied to VDD)";
  return mclr >= 2000 ? "MCLR not held low with VDD on" : nullptr;
}

// output() gives a level on the data pin alone.
void MidrangePic::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(pins_.data)) && output(p, pins_.data) >= 0) out.set(size_t(pins_.data));
}

int MidrangePic::output(Programmer&, int chipPin) {
  if (inMode_ && chipPin == pins_.data && phase_ == Phase::DataOut && outIndex_ > 0)
    return int((outFrame_ >> (outIndex_ - 1)) & 1);
  return -1;
}

void MidrangePic::onPin(Programmer& p, int chipPin, int level) {
  // MCLR's driver decides whether a Vpp selected on it reaches the pin.
  if (chipPin == pins_.mclr && supplyOn(p, pins_.mclr).vppMv > 0) onSupplies(p);
  if (level == 1 && !supplyPin(chipPin) && !vddOn(p)) {
    char b[96];
    std::snprintf(b, sizeof b, "pin %d driven high while VDD is off (rated VDD + 0.3 V)", chipPin);
    violation(p, b);
  }
  if (!inMode_ || chipPin != pins_.clock) return;
  const int now = level < 0 ? line(p, chipPin) : level;
  const int before = clockLevel_;
  clockLevel_ = now;
  if (now == 1 && before == 0) {  // rising: the next read bit goes out
    if (phase_ == Phase::DataOut && outIndex_ < 16) ++outIndex_;
    return;
  }
  if (!(now == 0 && before == 1)) return;
  // Falling edge: latch.
  switch (phase_) {
    case Phase::Command: {
      const int bit = line(p, pins_.data) > 0 ? 1 : 0;
      shift_ |= uint32_t(bit) << bits_;
      if (++bits_ == 6) {
        const uint8_t cmd = uint8_t(shift_ & 0x3F);
        bits_ = 0;
        shift_ = 0;
        decode(p, cmd);
      }
      break;
    }
    case Phase::DataIn: {
      const int bit = line(p, pins_.data) > 0 ? 1 : 0;
      shift_ |= uint32_t(bit) << bits_;
      if (++bits_ == 16) {
        const uint32_t frame = shift_;
        bits_ = 0;
        shift_ = 0;
        phase_ = Phase::Command;
        dataLoaded(uint16_t(frame));
      }
      break;
    }
    case Phase::DataOut:
      if (outIndex_ >= 16) {
        phase_ = Phase::Command;
        outIndex_ = 0;
      }
      break;
  }
}

bool MidrangePic::secondPairFed(Programmer& p) const {
  const bool vdd2 = pins_.vdd2 == 0 || supplyOn(p, pins_.vdd2).vccMv > 0 || drivenLevel(p, pins_.vdd2) == 1;
  const bool vss2 = pins_.vss2 == 0 || grounded(p, pins_.vss2) || drivenLevel(p, pins_.vss2) == 0;
  return vdd2 && vss2;
}

void MidrangePic::decode(Programmer& p, uint8_t raw) {
  const uint8_t cmd = part_.programOnlyCommand ? raw : uint8_t(raw & 0x0F);
  settle(p.clock().nowNs());
  commands_.push_back(cmd);
  if ((pins_.vdd2 != 0 || pins_.vss2 != 0) && !secondPairFed(p) && !pairUnfedLogged_) {
    // Every supply pin is fed; where the programming document asks for
    // all of them, strict, the chip takes nothing more until the next entry.
    pairUnfedLogged_ = true;
    if (violation(p, "a command with the second VDD (chip pin " + std::to_string(pins_.vdd2) + ") or VSS (chip pin " +
                         std::to_string(pins_.vss2) + ") unfed") &&
        part_.allSupplyPins) {
      leaveMode(p);
      return;
    }
  }
  if (part_.cells == PicCells::Eprom) {
    decodeEprom(p, cmd);
    return;
  }
  if (cycle_ != Cycle::None && cycleExternal_ && cmd == part_.endCommand) {
    // End Programming closes an externally timed cycle: early, it cuts it short.
    if (p.clock().nowNs() < cycleEndNs_) {
      abortCycle(p, "End Programming came too early");
    } else {
      applyCycle();
      cycle_ = Cycle::None;
      ++cyclesDone_;
    }
    return;
  }
  if (cycle_ != Cycle::None) abortCycle(p, "a command came too early");  // the cycle is cut short
  if (part_.endCommand != 0 && cmd == part_.endCommand) return;  // nothing to end
  if (part_.chipEraseCommand && cmd == 0x1F) {
    armProgram_ = armData_ = true;
    return;
  }
  const bool pair = pairOne_;
  pairOne_ = false;
  if (cmd == 0x08) {
    startCycle(p, (part_.oldBulkErase && oldBulkMode_) || armProgram_ || armData_ ? Cycle::BulkErase : Cycle::Write);
    return;
  }
  if (cmd == 0x18 && part_.programOnlyCommand) {
    startCycle(p, Cycle::ProgramOnly);
    return;
  }
  if (part_.oldBulkErase && cmd == 0x01) {
    pairOne_ = true;
    return;
  }
  if (part_.oldBulkErase && cmd == 0x07) {
    if (pair) oldBulkMode_ = !oldBulkMode_;
    return;
  }
  switch (cmd & 0x0F) {
    case 0x00:  // Load Configuration
    case 0x02:  // Load Data for Program Memory
    case 0x03:  // Load Data for Data Memory
      pendingCmd_ = cmd & 0x0F;
      phase_ = Phase::DataIn;
      bits_ = 0;
      shift_ = 0;
      break;
    case 0x04:  // Read Data from Program Memory
    case 0x05:  // Read Data from Data Memory
      readLevels_.insert(vddMv(p));
      outFrame_ = uint32_t(readWord(p, (cmd & 0x0F) == 0x05)) << 1;
      phase_ = Phase::DataOut;
      outIndex_ = 0;
      break;
    case 0x06:  // Increment Address
      pc_ = (pc_ + 1) & 0x3FFF;
      break;
    case 0x09:  // Bulk Erase Program Memory (the PIC16F7x: the whole chip)
      if (part_.newBulkErase || part_.cells == PicCells::Flash7x) armProgram_ = true;
      if (part_.bulkSelfTimed) startCycle(p, Cycle::BulkErase);
      break;
    case 0x0B:  // Bulk Erase Data Memory
      if (part_.newBulkErase) armData_ = true;
      if (part_.bulkSelfTimed) startCycle(p, Cycle::BulkErase);
      break;
    default:
      break;  // not a command of this part (End Programming closes nothing here)
  }
}

void MidrangePic::dataLoaded(uint16_t frame) {
  const uint16_t word = (frame >> 1) & 0x3FFF;
  switch (pendingCmd_) {
    case 0x00:
      pc_ = 0x2000;
      latch_ = word;
      lastLoad_ = Load::Program;
      break;
    case 0x02:
      latch_ = word;
      lastLoad_ = Load::Program;
      break;
    case 0x03:
      latch_ = word & 0xFF;
      lastLoad_ = Load::Data;
      break;
    default:
      break;
  }
}

void MidrangePic::startCycle(Programmer& p, Cycle kind) {
  cycle_ = kind;
  cycleAddress_ = pc_;
  cycleLoad_ = lastLoad_;
  cycleValue_ = latch_;
  cycleArmProgram_ = armProgram_;
  cycleArmData_ = armData_;
  armProgram_ = armData_ = false;
  cycleExternal_ = kind == Cycle::ProgramOnly && part_.endCommand != 0;
  const int vdd = vddMv(p);
  cycleVddOk_ = vdd >= part_.vddProgramMinMv && vdd <= part_.vddProgramMaxMv;
  const uint32_t us = kind == Cycle::BulkErase     ? part_.bulkEraseUs
                      : kind == Cycle::ProgramOnly ? part_.programOnlyUs
                                                   : part_.eraseProgramUs;
  cycleEndNs_ = p.clock().nowNs() + uint64_t(us) * 1000;
}

void MidrangePic::settle(uint64_t nowNs) {
  if (cycle_ == Cycle::None || neverFinishes() || cycleExternal_ || nowNs < cycleEndNs_) return;
  applyCycle();
  cycle_ = Cycle::None;
  ++cyclesDone_;
}

void MidrangePic::applyCycle() {
  if (!cycleVddOk_) {
    ++wrongVdd_;
    return;
  }
  const bool cp = codeProtected();
  const bool dataHidden = dataProtected();
  if (cycle_ == Cycle::BulkErase) {
    ++bulkErases_;
    // The configuration area, or the PIC16F7x chip erase: the whole chip,
    // protection cleared.
    if (cycleAddress_ >= 0x2000 || part_.cells == PicCells::Flash7x) {
      eraseAll();
      return;
    }
    bool eraseProgram = false, eraseData = false;
    if (cycleArmProgram_ || cycleArmData_) {
      eraseProgram = cycleArmProgram_;
      eraseData = cycleArmData_;
    } else if (cycleLoad_ == Load::Data) {
      eraseData = true;
    } else {
      eraseProgram = true;
    }
    if ((eraseProgram && cp) || (eraseData && dataHidden)) ++blocked_;
    if (eraseProgram && !cp)
      for (auto& w : program_) w = 0x3FFF;
    if (eraseData && !dataHidden)
      for (auto& b : data_) b = 0xFF;
    return;
  }
  // The PIC16F7x's 08h programs without erasing, like the others' 18h.
  const bool clearOnly = part_.cells == PicCells::Flash7x || (cycle_ == Cycle::ProgramOnly && part_.programOnlyClears);
  writeLocation(cycleValue_, clearOnly);
}

void MidrangePic::writeLocation(uint16_t value, bool clearOnly) {
  const int a = cycleAddress_;
  if (cycleLoad_ == Load::Data) {
    if (data_.empty()) return;
    if (dataProtected()) {
      ++blocked_;
      return;
    }
    uint8_t& cell = data_[size_t(a % part_.dataBytes)];
    cell = clearOnly ? uint8_t(cell & value) : uint8_t(value);
    return;
  }
  if (a < 0x2000) {
    if (codeProtected()) {
      ++blocked_;
      return;
    }
    uint16_t& cell = program_[size_t(a % part_.programWords)];
    cell = clearOnly ? uint16_t(cell & value) : value;
  } else if (a <= 0x2003) {
    uint16_t& cell = ids_[size_t(a - 0x2000)];
    cell = clearOnly ? uint16_t(cell & value) : value;
  } else if (a == 0x2008 && word2_) {
    config2_ = uint16_t((clearOnly ? (config2_ & value) : value) & kept2());
  } else if (a == 0x2007) {
    const uint16_t stored = uint16_t((clearOnly ? (config_ & value) : value) & kept1());
    // Protection bits only go from 1 to 0; the bulk erase sets them back.
    config_ = uint16_t((stored & ~part_.cpMask) | (stored & config_ & part_.cpMask));
  }
  // 2004h-2006h take no writes.
}

uint16_t MidrangePic::readWord(Programmer& p, bool dataMemory) const {
  if (vddMv(p) < part_.vddReadMinMv) return 0;
  const bool cp = codeProtected();
  if (dataMemory) return data_.empty() || dataProtected() ? 0 : data_[size_t(pc_ % part_.dataBytes)];
  if (pc_ < 0x2000) return cp ? 0 : program_[size_t(pc_ % part_.programWords)];
  if (pc_ <= 0x2003) return ids_[size_t(pc_ - 0x2000)];
  if (pc_ == 0x2006) return part_.deviceId < 0 ? (part_.cells == PicCells::Eprom ? 0x3FFF : 0) : uint16_t(part_.deviceId);
  if (pc_ == 0x2007) return configWord();
  if (pc_ == 0x2008 && word2_) return configWord2();
  if (pc_ == 0x2009 && part_.calibration2009 != 0) return part_.calibration2009;
  return 0x3FFF;
}

// ---- EPROM -----------------------------------------------------------------------------

void MidrangePic::decodeEprom(Programmer& p, uint8_t cmd) {
  if (pulsing_) {
    if (cmd == 0x0E) {
      endPulse(p, true);
      return;
    }
    violation(p, "a command came during a programming pulse (no End Programming)");
    endPulse(p, false);
  }
  switch (cmd) {
    case 0x00:
    case 0x02:
      pendingCmd_ = cmd;
      phase_ = Phase::DataIn;
      bits_ = 0;
      shift_ = 0;
      break;
    case 0x04:
      readLevels_.insert(vddMv(p));
      outFrame_ = uint32_t(readWord(p, false)) << 1;
      phase_ = Phase::DataOut;
      outIndex_ = 0;
      break;
    case 0x06:
      pc_ = (pc_ + 1) & 0x3FFF;
      break;
    case 0x08: {
      const int vdd = vddMv(p);
      pulseLevels_.insert(vdd);
      if (vdd < part_.vddProgramMinMv || vdd > part_.vddProgramMaxMv) {
        char b[128];
        std::snprintf(b, sizeof b, "programming pulse at VDD %d mV, outside %d-%d mV", vdd, part_.vddProgramMinMv,
                      part_.vddProgramMaxMv);
        if (violation(p, b)) break;  // strict: the pulse does not program
      }
      pulsing_ = true;
      pulseStartNs_ = p.clock().nowNs();
      pulseAddress_ = pc_;
      pulseValue_ = latch_;
      break;
    }
    default:
      break;  // 0Eh without a pulse, or not a command of this part
  }
}

uint16_t* MidrangePic::eprommedWord(int a) {
  if (a < 0x2000) return codeProtected() ? nullptr : &program_[size_t(a % part_.programWords)];
  if (a <= 0x2003) return &ids_[size_t(a - 0x2000)];
  if (a == 0x2007) return &config_;
  return nullptr;
}

uint32_t MidrangePic::neededNs(int address) const {
  const auto it = slow_.find(address);
  return uint32_t(part_.programUs * 1000u * uint32_t(it == slow_.end() ? 1 : it->second));
}

void MidrangePic::endPulse(Programmer& p, bool byEndCommand) {
  (void)byEndCommand;
  pulsing_ = false;
  ++pulses_;
  const uint64_t dt = p.clock().nowNs() - pulseStartNs_;
  const int a = pulseAddress_ < 0x2000 ? pulseAddress_ % part_.programWords : pulseAddress_;
  uint16_t* cell = eprommedWord(a);
  if (!cell) {
    if (a < 0x2000) ++blocked_;
    return;
  }
  const uint16_t kept = a == 0x2007 ? kept1() : uint16_t(0x3FFF);
  auto& charge = charge_[a];
  const uint64_t need = neededNs(a);
  for (int b = 0; b < 14; ++b) {
    const uint16_t bit = uint16_t(1u << b);
    if ((pulseValue_ & bit) != 0 || (kept & bit) == 0) continue;
    charge[size_t(b)] += dt;
    if (charge[size_t(b)] >= need) *cell = uint16_t(*cell & ~bit);
  }
}

void MidrangePic::checkMargins(Programmer& p) {
  for (const auto& [a, charge] : charge_) {
    const uint64_t need = neededNs(a);
    for (int b = 0; b < 14; ++b) {
      if (charge[size_t(b)] < need || charge[size_t(b)] >= 4 * need) continue;
      char text[128];
      std::snprintf(text, sizeof text, "word %04x programmed without its over-programming (%llu of %llu us)",
                    unsigned(a), static_cast<unsigned long long>(charge[size_t(b)] / 1000),
                    static_cast<unsigned long long>(4 * need / 1000));
      violation(p, text);
      break;
    }
  }
  charge_.clear();
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

// The device-list lines of the window rows that program a part.
std::vector<std::string> PicListings(const MidrangePart& part) {
  const std::string name = part.name;
  const std::string maker = "MPU MICROCHIP " + name;
  char id[16] = "";
  if (part.deviceId >= 0) std::snprintf(id, sizeof id, "#%02x,%02x", part.deviceId >> 8 & 0x3F, part.deviceId & 0xE0);
  // The list-driven windows take the part's sizes, wait and package from
  // the line: the waits are the parts' longest cycle times.
  if (name == "PIC16F873") return {maker + ",P16F87X 4" + id, maker + ",PIC16FEE 4" + id + " fla=4096 ee=128 dly=4 pkg=28"};
  if (name == "PIC16F877") return {maker + ",P16F87X 8" + id, maker + ",PIC16FEE 8" + id + " fla=8192 ee=256 dly=4 pkg=40"};
  if (name == "PIC16F877A") return {maker + ",PIC1687XA 8" + id + " fla=8192 ee=256 dly=1 pkg=40"};
  if (name == "PIC16F628A") return {maker + ",P16F628A 2" + id + " fla=2048 ee=128 dly=4 pkg=18"};
  if (name == "PIC16F684") return {maker + ",PIC12F6XX 2" + id + " fla=2048 ee=256 dly=3 cfg=2 pkg=14"};
  if (name == "PIC12F683") return {maker + ",PIC12F6XX 2" + id + " fla=2048 ee=256 dly=3 cfg=2 pkg=8"};
  if (name == "PIC16F737") return {maker + ",PIC16F 4" + id + " fla=4096 cfg=7 cf2=1 pkg=28"};
  if (name == "PIC16F628") return {maker + ",P16F628 2" + id};
  if (name == "PIC12F629") return {maker + ",PIC12F 1" + id + " fla=1024 ee=128 dly=3 pkg=8"};
  if (name == "PIC12F675") return {maker + ",PIC12F 2" + id + " fla=1024 ee=128 dly=3 pkg=8"};
  if (name == "PIC16F630") return {maker + ",PIC16F630 1" + id + " fla=1024 ee=128 dly=3 pkg=14"};
  if (name == "PIC16F676") return {maker + ",PIC16F630 2" + id + " fla=1024 ee=128 dly=3 pkg=14"};
  if (name == "PIC16F882") return {maker + ",PIC16F882 1" + id + " fla=2048 ee=128 dly=3 pkg=28"};
  if (name == "PIC16F886") return {maker + ",PIC16F882 4" + id + " fla=8192 ee=256 dly=3 pkg=28"};
  if (name == "PIC16C620") return {maker + ",P16CXXX 9 fla=512 cfg=1 pkg=18"};
  if (name == "PIC16C73B") return {maker + ",P16CXXX 13 fla=4096 cfg=1 pkg=28"};
  if (name == "PIC16F73") return {maker + ",P16F7X 4" + id, maker + ",PIC16F 4" + id + " fla=4096 cfg=2 pkg=28"};
  if (name == "PIC16F77") return {maker + ",P16F7X 8" + id};
  if (name == "PIC16C64") return {maker + ",P16C61 1"};
  // "add=": each Auto pass puts a serial number into the four program
  // words from that buffer address.
  if (name == "PIC16C74A")
    return {maker + ",P16C61 6", maker + " *P44,P16C61 6", maker + " *P44,P16CXXX 6 fla=4096 cfg=1 pkg=44",
            maker + " SN,P16C61 6 add=256"};
  if (name == "PIC16C71") return {maker + ",P16C61 7"};
  if (name == "PIC16C622") return {maker + ",P16C61 11", maker + ",P16CXXX 11 fla=2048 cfg=1 pkg=18"};
  const int row = name == "PIC16F83" ? 4 : name == "PIC16F84" ? 5 : name == "PIC16F84A" ? 6 : 2;
  return {maker + ",P16C84 " + std::to_string(row)};
}

[[maybe_unused]] const bool kMidrangePicRegistered = [] {
  for (const MidrangePart& part : MidrangeParts()) {
    const MidrangePart* p = &part;
    std::vector<uint8_t> id;
    if (part.deviceId >= 0) id = {uint8_t(part.deviceId), uint8_t(part.deviceId >> 8)};
    const int userWords = part.programWords - (part.factoryOscCal != 0 ? 1 : 0);
    std::vector<ChipEntry::MemoryInfo> memories = {{"program", uint32_t(userWords), 14}};
    if (part.dataBytes > 0) memories.push_back({"data", uint32_t(part.dataBytes), 8});
    memories.push_back({"userid", 4, 14});
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::MidrangePic,
                      .memories = memories,
                      .identity = id,
                      .adapter = part.plcc,
                      .hangs = part.cells != PicCells::Eprom,
                      .make = [p](bool onAdapter) -> std::shared_ptr<ChipModel> {
                        if (onAdapter) return std::make_shared<MidrangePic>(*p, PicAdapter::Plcc44);
                        return std::make_shared<MidrangePic>(*p);
                      },
                      .listings = PicListings(part)});
  }
  return true;
}();

}  // namespace

}  // namespace sim
