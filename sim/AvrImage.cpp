// The AVR parallel-programming images.
#include "sim/AvrImage.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "proto/Commands.h"
#include "sim/Names.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// DIP 40 in the socket: PB0..PB7 1..8, RESET 9, PD1..PD6 = RDY/BSY, OE, WR,
// BS, XA0, XA1 11..16, XTAL1 19; the page-mode parts of this pinout
// (ATmega161/162) have PAGEL on PD7 (17) and BS2 on PA0 (39).
constexpr AvrImageMap kDip40 = {"at90s8515dip40.bit",
                                {0, 0, 12, 13, 14, 15, 16, 19, 9, 17, 39},
                                {1, 2, 3, 4, 5, 6, 7, 8}};
// The same chip as PLCC 44 on the 44-pin adapter: DIP pin d is PLCC pin
// d + 1 + (d - 1) / 10, which lies in socket pin PLCC - 2 (PLCC 2 in 48).
constexpr AvrImageMap kPlcc44 = {"at90s8515plcc44.bit",
                                 {0, 0, 12, 13, 14, 15, 16, 19, 8, 17, 41},
                                 {48, 1, 2, 3, 4, 5, 6, 7}};

// The page-mode parts' turned 40-pin seat: chip pin c in socket pin
// (c + 19) % 40 + 1; lines 9 (PAGEL) and 10 (BS2) included.
constexpr AvrImageMap kDip40Turned = {"at90s8535dip40.bit",
                                      {0, 0, 36, 37, 38, 39, 40, 33, 29, 1, 20},
                                      {21, 22, 23, 24, 25, 26, 27, 28}};
// The ATmega8's 28-pin seat with pin 1 in socket pin 7 (chip pins 15..28 in 21..34).
constexpr AvrImageMap kDip28 = {"atmega8dip28.bit",
                                {0, 0, 10, 11, 12, 17, 18, 15, 7, 19, 31},
                                {20, 21, 22, 23, 24, 25, 29, 30}};

// The AT90S8535-pinout parts in PLCC 44 on the 44-pin adapter: DIP pins 1
// to 21 are PLCC pins 2 to 22, DIP pins 22 to 40 PLCC 25 to 43, and PLCC
// pin p lies in socket pin p - 2 (PLCC 2 in 48).
constexpr AvrImageMap kPlcc44Adc = {"at90s8535plcc44.bit",
                                    {0, 0, 15, 16, 17, 18, 19, 12, 8, 20, 41},
                                    {48, 1, 2, 3, 4, 5, 6, 7}};
// The ATtiny26 (DIP 20, pin 1 in socket pin 10): WR PB0, XA0 PB1, XA1 PB2,
// BS1 PB3, XTAL1 PB4, OE PB5, RESET PB7; data PA0..PA7. PAGEL and BS2 share
// the pins of BS1 and XA1 and have no lines of their own.
constexpr AvrImageMap kTiny26 = {"atiny26dip20.bit",
                                 {0, 0, 17, 10, 13, 11, 12, 16, 19, 0, 0},
                                 {31, 30, 29, 28, 25, 24, 23, 22}};

// The ATtiny2313 (DIP 20, pin 1 in socket pin 11): OE PD2, WR PD3, BS1 PD4,
// XA0 PD5, XA1 PD6, XTAL1 15, RESET 11; data PB0..PB7. PAGEL and BS2 share
// the pins of BS1 and XA1 and have no lines of their own.
constexpr AvrImageMap kTiny2313 = {"Atiny2313dip20.bit",
                                   {0, 0, 16, 17, 18, 19, 21, 15, 11, 0, 0},
                                   {22, 23, 24, 25, 26, 27, 28, 29}};

const AvrImageMap* const kMaps[] = {&kDip40, &kPlcc44, &kDip40Turned, &kDip28, &kPlcc44Adc, &kTiny26, &kTiny2313};

void Drive(Programmer& p, int pin, int level) {
  if (pin > 0 && p.drivenLevel(pin) != level) p.drivePin(pin, level);
}

}  // namespace

const AvrImageMap* FindAvrImageMap(const std::string& fileName) {
  for (const AvrImageMap* m : kMaps)
    if (SameName(fileName, m->fileName)) return m;
  return nullptr;
}

AvrParallelImage::AvrParallelImage(const AvrImageMap& map) : BaseImage(map.fileName), map_(map) {
  define(IcspStart, 0);
}

void AvrParallelImage::loaded(Programmer& p) {
  // A freshly configured FPGA starts with its registers cleared: every line
  // low.
  p.setFpgaRegister(FpgaLines, 0);
  port0_ = p.port(0);
}

void AvrParallelImage::dataToPins(Programmer& p) {
  for (int bit = 0; bit < 8; ++bit)
    Drive(p, map_.dataPins[size_t(bit)], lines_[1] ? -1 : (port0_ >> bit) & 1);
}

void AvrParallelImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg != FpgaLines) return;
  const int n = value & 0x7F;
  if (n < 1 || n > 10) return;
  lines_[size_t(n)] = (value & FpgaLineSetBit) != 0;
  if (n == 1) dataToPins(p);
  else Drive(p, map_.linePins[size_t(n)], lines_[size_t(n)] ? 1 : 0);
}

void AvrParallelImage::writePort(Programmer& p, int port, uint8_t value) {
  if (port != 0) return;
  port0_ = value;
  dataToPins(p);
}

uint8_t AvrParallelImage::sample(Programmer& p, int group) {
  if (group == OpSample1) {
    uint8_t v = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (p.readPin(map_.dataPins[size_t(bit)]) > 0) v |= uint8_t(1u << bit);
    return v;
  }
  if (group == OpSample2) return uint8_t(0xFE | (p.readPin(map_.linePins[7]) > 0 ? 1 : 0));
  return 0xFF;
}

int AvrParallelImage::execute(Programmer&, const Command& cmd) {
  if (cmd.code == IcspStart) ++icspStarts_;
  return 0;
}

namespace {

[[maybe_unused]] const bool kAvrImageRegistered = [] {
  for (const AvrImageMap* m : kMaps) {
    const AvrImageMap* map = m;
    RegisterImage(m->fileName, [map] { return std::make_unique<AvrParallelImage>(*map); });
  }
  return true;
}();

}  // namespace

}  // namespace sim
