// Serial memories read through their pins.
#include "support/SerialProbe.h"

#include "sim/I2cEeprom.h"
#include "sim/MicrowireEeprom.h"
#include "sim/SpiMemory.h"
#include "sim/ThreeWireChip.h"

namespace testsupport {

namespace {

struct Pins {
  sim::Programmer& p;
  const sim::SeatedChip& chip;
  int at(int chipPin) const { return chip->socketPin(chipPin); }
  void drive(int chipPin, int level) { p.drivePin(at(chipPin), level); }
  int read(int chipPin) { return p.readPin(at(chipPin)) > 0 ? 1 : 0; }
  void power(int gndChipPin, int vccChipPin, int mv) {
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = at(gndChipPin);
    s.vccLevel = mv / 100;
    s.vccPin = at(vccChipPin);
    p.suppliesChanged();
  }
};

// MSB first on `data` with a rising and falling `clock` per bit.
void ClockOut(Pins& b, int clock, int data, uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    b.drive(data, (value >> i) & 1);
    b.drive(clock, 1);
    b.drive(clock, 0);
  }
}

uint32_t ClockIn(Pins& b, int clock, int out, int bits) {
  uint32_t v = 0;
  for (int i = 0; i < bits; ++i) {
    b.drive(clock, 1);
    v = v << 1 | uint32_t(b.read(out));
    b.drive(clock, 0);
  }
  return v;
}

int SupplyFor(const sim::SerialChip& chip) { return chip.supply().maxMv < 5000 ? 3300 : 5000; }

std::vector<uint8_t> ReadSpi(Pins& b, sim::SpiMemory& chip) {
  using P = sim::SpiPins;
  b.drive(P::kCs, 1);
  b.drive(P::kSck, 0);
  b.drive(P::kWp, 1);
  b.drive(P::kHold, 1);
  b.power(P::kGnd, P::kVcc, SupplyFor(chip));
  b.drive(P::kCs, 0);
  ClockOut(b, P::kSck, P::kSi, 0x03, 8);
  const int addressBytes = chip.part().addressing == sim::SpiAddressing::A8InOpcode ? 1
                           : chip.part().addressing == sim::SpiAddressing::TwoBytes ? 2
                                                                                      : 3;
  ClockOut(b, P::kSck, P::kSi, 0, 8 * addressBytes);
  const uint32_t v = ClockIn(b, P::kSck, P::kSo, 16);
  b.drive(P::kCs, 1);
  return {uint8_t(v >> 8), uint8_t(v)};
}

std::vector<uint8_t> ReadThreeWire(Pins& b, sim::ThreeWireChip& chip) {
  using C = sim::ThreeWireChip;
  b.drive(C::kCs, 0);
  b.drive(C::kSk, 0);
  b.drive(C::kWc, 0);
  b.power(C::kGnd, C::kVcc, 5000);
  b.drive(C::kCs, 1);
  ClockOut(b, C::kSk, C::kDi, 0xA800, 16);  // READ of word 0 (both kinds)
  const uint32_t v = ClockIn(b, C::kSk, C::kDo, 16);
  b.drive(C::kCs, 0);
  if (chip.kind() == sim::ThreeWireKind::Ak6420) return {uint8_t(v), uint8_t(v >> 8)};
  uint16_t word = 0;  // least significant bit first
  for (int i = 0; i < 16; ++i) word |= uint16_t(((v >> (15 - i)) & 1) << i);
  return {uint8_t(word), uint8_t(word >> 8)};
}

std::vector<uint8_t> ReadMicrowire(Pins& b, sim::MicrowireEeprom& chip) {
  using M = sim::MicrowireEeprom;
  const bool x16 = chip.memories()[0].cellBits > 8;
  b.drive(M::kCs, 0);
  b.drive(M::kSk, 0);
  b.drive(M::kOrg, 0);
  b.drive(M::kPin7, 0);
  b.power(M::kGnd, M::kVcc, 5000);
  // ORG and pin 7 rise only once the chip has its supply.
  b.drive(M::kOrg, x16 && !chip.part().protectRegister ? 1 : 0);
  b.drive(M::kPin7, chip.part().protectRegister ? 0 : 1);
  b.drive(M::kCs, 1);
  const int bits = x16 ? chip.part().addressBitsX16 : chip.part().addressBitsX8;
  ClockOut(b, M::kSk, M::kDi, 0x6, 3);  // start bit, READ
  ClockOut(b, M::kSk, M::kDi, 0, bits);
  const uint32_t v = ClockIn(b, M::kSk, M::kDo, 16);  // x8: two bytes in sequence
  b.drive(M::kCs, 0);
  if (x16) return {uint8_t(v), uint8_t(v >> 8)};
  return {uint8_t(v >> 8), uint8_t(v)};
}

// A random read of address 0: START, the control byte, the word address,
// a repeated START and the read control, two bytes with the master's
// acknowledge after the first.
std::vector<uint8_t> ReadI2c(Pins& b, sim::I2cEeprom& chip) {
  using I = sim::I2cEeprom;
  for (int pin : {I::kA0, I::kA1, I::kA2, I::kWp}) b.drive(pin, 0);
  b.drive(I::kSda, 1);
  b.drive(I::kScl, 1);
  b.power(I::kGnd, I::kVcc, 5000);
  const auto start = [&] {
    b.drive(I::kSda, 1);
    b.drive(I::kScl, 1);
    b.drive(I::kSda, 0);
    b.drive(I::kScl, 0);
  };
  const auto send = [&](uint8_t v) {
    ClockOut(b, I::kScl, I::kSda, v, 8);
    b.drive(I::kSda, 1);  // the chip's acknowledge
    b.drive(I::kScl, 1);
    b.drive(I::kScl, 0);
  };
  const auto receive = [&](bool ack) {
    b.drive(I::kSda, 1);
    const uint8_t v = uint8_t(ClockIn(b, I::kScl, I::kSda, 8));
    b.drive(I::kSda, ack ? 0 : 1);
    b.drive(I::kScl, 1);
    b.drive(I::kScl, 0);
    return v;
  };
  const auto form = chip.part().addressing;
  start();
  if (form == sim::I2cAddressing::X24c01) {
    send(0x01);  // word address 0, read
  } else {
    send(0xA0);
    if (form == sim::I2cAddressing::TwoBytes) send(0x00);
    send(0x00);
    start();
    send(0xA1);
  }
  const uint8_t first = receive(true), second = receive(false);
  b.drive(I::kSda, 0);
  b.drive(I::kScl, 1);
  b.drive(I::kSda, 1);  // stop
  return {first, second};
}

}  // namespace

std::vector<uint8_t> ReadSerialFirstBytes(sim::Programmer& p, const sim::SeatedChip& chip) {
  Pins b{p, chip};
  if (auto* spi = chip.as<sim::SpiMemory>()) return ReadSpi(b, *spi);
  if (auto* words = chip.as<sim::ThreeWireChip>()) return ReadThreeWire(b, *words);
  if (auto* microwire = chip.as<sim::MicrowireEeprom>()) return ReadMicrowire(b, *microwire);
  if (auto* i2c = chip.as<sim::I2cEeprom>()) return ReadI2c(b, *i2c);
  return {};
}

}  // namespace testsupport
