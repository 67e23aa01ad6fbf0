// The 8051 commands of the parallel bus images (see Mcs51Bus.h).
#include "sim/Mcs51Bus.h"

#include <memory>

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {

void Mcs51Bus::Define(ImageModel& image) {
  image.define(BusDataOut, 1);
  image.define(BusByteOut, 1);
  image.define(BusStrobeRead, 0);
  image.define(BusSampleData, 0);
}

void Mcs51Bus::drive(Programmer& p, const std::array<int, 8>& pins, uint8_t value) {
  for (int bit = 0; bit < 8; ++bit) {
    const int level = value >> bit & 1;
    if (p.drivenLevel(pins[size_t(bit)]) != level) p.drivePin(pins[size_t(bit)], level);
  }
}

uint8_t Mcs51Bus::sample(Programmer& p, const std::array<int, 8>& pins) {
  for (int pin : pins)
    if (p.drivenLevel(pin) != -1) p.drivePin(pin, -1);
  uint8_t v = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (p.readPin(pins[size_t(bit)]) > 0) v |= uint8_t(1u << bit);
  return v;
}

void Mcs51Bus::setLow(Programmer& p, uint8_t value) {
  low_ = value;
  drive(p, pins_.addressLow, value);
}

bool Mcs51Bus::execute(Programmer& p, const Command& cmd) {
  if (cmd.code != BusByteOut) byteOut_.reset();
  switch (cmd.code) {
    case BusDataOut:
      drive(p, pins_.data, cmd.a);
      dataOut_ = cmd.a;
      return true;
    case BusStrobeRead:
      dataOut_.reset();
      p.appendReply(sample(p, pins_.data));
      return true;
    case BusByteOut:
      drive(p, pins_.byteLines, cmd.a);
      if (pins_.avr40Lines[0] != 0) drive(p, pins_.avr40Lines, cmd.a);  // AVR section
      byteOut_ = cmd.a;
      return true;
    case BusSampleData: {
      uint8_t v = sample(p, pins_.byteLines);
      // AVR section: while the bus direction lets the chip drive (bit 1
      // clear: 9), the 40-pin AVR lines are released and sampled too.
      if (pins_.avr40Lines[0] != 0 && !(p.supplies().busDirection & 0x02)) v &= sample(p, pins_.avr40Lines);
      p.appendReply(v);
      return true;
    }
    default: return false;
  }
}

void Mcs51Bus::busDirectionChanged(Programmer& p) {
  if (dataOut_ && !(p.supplies().busDirection & 0x08)) {
    for (int bit = 0; bit < 8; ++bit) {
      const int pin = pins_.data[size_t(bit)];
      if (p.drivenLevel(pin) == (*dataOut_ >> bit & 1)) p.drivePin(pin, -1);
    }
    dataOut_.reset();
  }
  if (!byteOut_ || (p.supplies().busDirection & 0x02)) return;
  const uint8_t put = *byteOut_;
  byteOut_.reset();
  for (const std::array<int, 8>* lines : {&pins_.byteLines, &pins_.avr40Lines})
    for (int bit = 0; bit < 8; ++bit) {
      const int pin = (*lines)[size_t(bit)];
      if (pin != 0 && p.drivenLevel(pin) == (put >> bit & 1)) p.drivePin(pin, -1);
    }
}

bool Mcs51Bus::writePort(Programmer& p, int port, uint8_t value) {
  byteOut_.reset();
  if (port != 0) return false;
  setLow(p, value);
  return true;
}

void Mcs51Bus::readBlock256(Programmer& p) {
  const uint8_t start = low_;
  dataOut_.reset();
  std::array<uint8_t, 256> block;
  for (int k = 0; k < 256; ++k) {
    setLow(p, uint8_t(start + k));
    block[size_t(k)] = sample(p, pins_.data);
  }
  setLow(p, start);
  p.sendRawBlock(block);
}

namespace {

class Adapter44Image : public ImageModel {
 public:
  Adapter44Image() : ImageModel("kivteskat51plcc44.bit"), bus_(kAdapter44BusPins) { Mcs51Bus::Define(*this); }
  int execute(Programmer& p, const Command& cmd) override {
    bus_.execute(p, cmd);
    return 0;
  }
  void writePort(Programmer& p, int port, uint8_t value) override { bus_.writePort(p, port, value); }
  void busDirectionChanged(Programmer& p) override { bus_.busDirectionChanged(p); }
  void readBlock256(Programmer& p) override { bus_.readBlock256(p); }
  uint8_t sample(Programmer& p, int group) override { return 0xFF; }

 private:
  Mcs51Bus bus_;
};

const ImageRegistration kAdapter44("kivteskat51plcc44.bit", [] { return std::make_unique<Adapter44Image>(); });

}  // namespace

}  // namespace sim
