#pragma once
// I2C serial EEPROMs in the simulated socket, wire level, open drain (the
// chip only pulls SDA low; SDA and SCL are read as the programmer drives
// them, a released line pulled up), from the public datasheets of their
// parts (pins A0 1, A1 2, A2 3, GND 4, SDA 5, SCL 6, WP 7, VCC 8; the DIP at
// socket pin 17):
//
//   AT24C01A/02      128 / 256 bytes, device byte 1010 A2 A1 A0, one
//                    word-address byte, 8-byte pages;
//   AT24C04/08/16    512 / 1024 / 2048 bytes, the block bits P0..P2 in the
//                    device byte in place of A0..A2, 16-byte pages;
//   AT24C32/64       4 / 8 KB, two word-address bytes, 32-byte pages;
//   AT24C128         16 KB, two address bytes, 64-byte pages, 10 ms writes;
//   AT24C256/512     32 / 64 KB, two address bytes, 64 / 128-byte pages;
//   AT24C1024        128 KB, two address bytes and A16 in the device byte
//                    (1010 A2 A1 P0), 256-byte pages;
//   X24C01           Xicor: 128 bytes, no device byte: the first byte after
//                    START carries the word address (bits 7..1) and R/W,
//                    4-byte pages.
// Rules: START is SDA falling while SCL is high, STOP SDA rising while SCL
// is high; each byte is acknowledged by the chip pulling SDA low in the
// ninth clock; a write's bytes go into the page buffer (rolling over inside
// the page) and the self-timed write (5 ms, 10 ms for the AT24C32/64 and
// the X24C01, the datasheets' maximum) starts only at STOP; while it runs
// the chip acknowledges nothing (an access then is logged: the windows send
// without polling); a read sends bytes from the address pointer, MSB first,
// continuing while the master acknowledges (random, current-address and
// sequential reads); WP high inhibits writes. Plain C++.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/SerialChip.h"

namespace sim {

enum class I2cAddressing { OneByte, TwoBytes, X24c01 };

struct I2cPart {
  const char* name;
  uint32_t size;
  uint32_t page;
  I2cAddressing addressing;
  int blockBits;  // address bits in the device byte (P0..P2; A16 of the AT24C1024)
  SupplyWindow supply;
  uint64_t writeNs;
  bool writeProtectPin = true;  // pin 7 is WP (the X24C01 has none)
};

const I2cPart& I2cPartNamed(const std::string& name);

class I2cEeprom : public SerialChip {
 public:
  static constexpr int kA0 = 1, kA1 = 2, kA2 = 3, kGnd = 4, kSda = 5, kScl = 6, kWp = 7, kVcc = 8;

  explicit I2cEeprom(const I2cPart& part);

  const I2cPart& part() const { return part_; }
  std::vector<uint8_t>& array() { return array_; }
  uint64_t writeNs;
  // Device (or X24C01 address) bytes after each START, for tests.
  std::vector<uint8_t> controlBytes;
  // Control bytes not acknowledged because a write cycle ran (acknowledge
  // polls among them).
  int nacksWhileBusy() const { return nacksWhileBusy_; }

  std::vector<Memory> memories() override;

 protected:
  void edge(Programmer& p, int chipPin, int value) override;
  void powerUp(Programmer& p) override;
  void finishWrite(Programmer& p) override;

 private:
  enum class State { Idle, Control, AddressHigh, AddressLow, WriteData, ReadData, Ignore };
  void start(Programmer& p);
  void stop(Programmer& p);
  void byteIn(Programmer& p, uint8_t b);
  bool matches(uint8_t control) const;
  void pullSda(Programmer& p, bool low);
  void traceSda(Programmer& p);

  int nacksWhileBusy_ = 0;
  int ignoredBytes_ = 0;
  const I2cPart& part_;
  std::vector<uint8_t> array_;
  State state_ = State::Idle;
  bool transmitting_ = false;
  int bit_ = 0;          // bits of the byte in work; 8: the acknowledge clock
  uint8_t shift_ = 0;
  bool ackPending_ = false;
  bool masterAcked_ = true;
  uint32_t pointer_ = 0;  // the address pointer
  uint32_t pageBase_ = 0;
  std::vector<std::pair<uint32_t, uint8_t>> latched_;
  std::vector<std::pair<uint32_t, uint8_t>> writing_;
};

}  // namespace sim
