// The parallel memory bus image.
#include "sim/MemoryBusImage.h"

#include <array>
#include <memory>

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

uint8_t Reverse(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (v & (1u << i)) r |= uint8_t(0x80u >> i);
  return r;
}

void Drive(Programmer& p, int pin, int level) {
  if (p.drivenLevel(pin) != level) p.drivePin(pin, level);
}

bool DataPortDrives(const Programmer& p) { return (p.supplies().busDirection & 1) != 0; }

}  // namespace

MemoryBusImage::MemoryBusImage() : BaseImage("vudorur.bit") {
  // The whole command table of the image (8051 and AVR windows use the
  // first codes under it too).
  for (uint8_t code : {BusDataOut, BusByteOut, BusWrite5555, BusWrite2AAA, BusPageByte}) define(code, 1);
  for (uint8_t code : {BusStrobeRead, BusSampleData, BusReadBlock1K, BusNextAddress, BusWriteStrobe,
                       BusWriteStrobeAlt})
    define(code, 0);
}

void MemoryBusImage::loaded(Programmer& p) {
  low_ = Reverse(p.port(1));
  data_ = p.port(2);
  portDrives_ = DataPortDrives(p);
}

uint32_t MemoryBusImage::counter(const Programmer& p) const {
  uint32_t c = low_;
  if (p.drivenLevel(kA8Pin) == 1) c |= 0x100;
  if (p.drivenLevel(kA9Pin) == 1) c |= 0x200;
  return c;
}

void MemoryBusImage::setCounter(Programmer& p, uint32_t value) {
  value &= 0x3FF;
  const uint8_t port = Reverse(uint8_t(value));
  for (int j = 0; j < 8; ++j) Drive(p, kAddressPin0 + j, (port >> j) & 1);
  low_ = uint8_t(value);
  Drive(p, kA8Pin, (value >> 8) & 1);
  Drive(p, kA9Pin, (value >> 9) & 1);
}

void MemoryBusImage::driveData(Programmer& p, uint8_t value) {
  for (int bit = 0; bit < 8; ++bit) Drive(p, kDataPins[bit], (value >> bit) & 1);
}

void MemoryBusImage::releaseData(Programmer& p) {
  for (int pin : kDataPins) Drive(p, pin, -1);
}

void MemoryBusImage::dataPortToPins(Programmer& p) {
  if (DataPortDrives(p)) driveData(p, data_);
  else releaseData(p);
}

uint8_t MemoryBusImage::readData(Programmer& p) {
  uint8_t v = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (p.readPin(kDataPins[bit]) > 0) v |= uint8_t(1u << bit);
  return v;
}

void MemoryBusImage::writePort(Programmer& p, int port, uint8_t value) {
  if (mcs51_.writePort(p, port, value)) return;
  if (gal_.writePort(p, port, value)) return;
  if (port == 1) {
    const uint8_t a = Reverse(value);
    for (int j = 0; j < 8; ++j) Drive(p, kAddressPin0 + j, (value >> j) & 1);
    low_ = a;
  } else if (port == 2) {
    data_ = value;
    dataPortToPins(p);
  }
}

// The data port's drivers follow its direction bit at once: turned to
// output they put the latched port-2 byte on the pins, turned to input
// they let go, as the hardware's buffers do (not only at the next port
// write).
void MemoryBusImage::busDirectionChanged(Programmer& p) {
  mcs51_.busDirectionChanged(p);
  const bool drives = DataPortDrives(p);
  if (drives == portDrives_) return;
  portDrives_ = drives;
  dataPortToPins(p);
}

void MemoryBusImage::writeCycle(Programmer& p, int wePin, uint8_t value) {
  driveData(p, value);
  Drive(p, wePin, 0);
  p.clock().advanceNs(100);
  Drive(p, wePin, 1);
}

void MemoryBusImage::commandCycle(Programmer& p, uint32_t address, uint8_t value) {
  setCounter(p, address);
  for (int i = 2; i < 7; ++i) Drive(p, kHighCyclePins[i], (address >> (8 + i)) & 1);
  writeCycle(p, kWePin, value);
  dataPortToPins(p);
}

void MemoryBusImage::readBlock256(Programmer& p) { mcs51_.readBlock256(p); }

int MemoryBusImage::execute(Programmer& p, const Command& cmd) {
  if (mcs51_.execute(p, cmd)) return 0;
  switch (cmd.code) {
    case BusReadBlock1K: {
      releaseData(p);
      const uint32_t start = counter(p);
      std::array<uint8_t, 1024> block;
      for (uint32_t k = 0; k < 1024; ++k) {
        setCounter(p, start + k);
        block[k] = readData(p);
      }
      setCounter(p, start);
      p.sendRawBlock(block);
      break;
    }
    case BusNextAddress:
      setCounter(p, counter(p) + 1);
      break;
    case BusWrite5555:
      commandCycle(p, 0x5555, cmd.a);
      break;
    case BusWrite2AAA:
      commandCycle(p, 0x2AAA, cmd.a);
      break;
    case BusWriteStrobe:
    case BusWriteStrobeAlt:
      writeCycle(p, cmd.code == BusWriteStrobe ? kWePin : kWeAltPin, data_);
      dataPortToPins(p);
      break;
    case BusPageByte:
      // A page load: the host holds WE# low, the image strobes CE#.
      writeCycle(p, kCePin, cmd.a);
      dataPortToPins(p);
      setCounter(p, counter(p) + 1);
      break;
    default:
      break;
  }
  return 0;
}

uint8_t MemoryBusImage::sample(Programmer& p, int group) {
  if (group == OpSample3) return readData(p);
  if (group == OpSample1) return mcs51_.sampleAddressLines(p);  // the 8051 section's port-0 lines
  if (group == OpSample2) return gal_.sample2(p);
  return 0xFF;
}

namespace {
const ImageRegistration kImage("vudorur.bit", [] { return std::make_unique<MemoryBusImage>(); });
}  // namespace

}  // namespace sim
