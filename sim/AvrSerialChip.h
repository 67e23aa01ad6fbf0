#pragma once
// The small AVR microcontrollers in their serial programming modes, as the
// public datasheets describe them:
//
// - Low-voltage serial (SPI) programming (AT90S2323/2343, ATtiny26): with
//   Vcc on and RESET low, the chip takes 4-byte instructions on MOSI,
//   sampled at the rising edge of SCK, most significant bit first, and
//   shifts its answer out on MISO, changing at the falling edge. While a
//   byte of an instruction shifts in, the chip shifts out the byte before
//   it (the Programming Enable's 53h comes back during its third byte);
//   during the fourth byte of a read it shifts out the data. SCK must stay
//   high and low for more than two clock cycles of the chip's 1 MHz clock.
//   Out of step (the first byte no instruction code) the chip echoes nothing.
//   Nothing but Programming Enable is taken until it has been received in
//   step; after power-up with SCK low, or a positive pulse on RESET, the
//   chip counts bits from the next SCK edge. A chip out of step (a stray
//   SCK edge) stays out of step until the next RESET pulse.
// - Every write instruction is self-timed: the next instruction may come
//   only after the part's write time (tWD: avrdude.conf and the
//   datasheets); one that comes earlier is a violation and, strict, is not
//   taken. A write whose time Vcc does not outlast is lost (strict) and
//   logged.
//
// The instruction sets as the parts' datasheets list them:
//   AT90S2323/2343: AC 53 (enable), AC 80 (erase), 20/28 a b (read flash
//   low/high), 40/48 a b i (write flash low/high), A0 00 a (read EEPROM),
//   C0 00 a i (write EEPROM), 30 00 n (signature), 58 (read lock and fuse
//   bits: LB1 bit 7, LB2 bit 6, SPIEN bit 5, FSTRT/RCEN bit 0), AC F9|21
//   (write lock bits, LB1 byte-2 bit 1, LB2 bit 2), AC BE|F (write the
//   FSTRT/RCEN fuse; SPIEN cannot be changed serially).
//   ATtiny26: AC 53, AC 80, 20/28 (read flash), 40/48 00 j i (load the page
//   buffer, 16 words), 4C a b (write the page), A0/C0 (EEPROM), 30 00 n
//   (signature), 38 00 n (calibration byte n), 50 00 (fuse low), 58 08
//   (fuse high), 58 00 (lock bits 1..0), AC A0 00 i / AC A8 00 i (write fuse
//   low / high; SPIEN kept), AC E0 00 FC|ii (write lock bits, byte 4).
//
// The chip's SCK, MOSI, MISO and RESET levels go to the programmer's trace
// (MISO recorded by the chip under its socket pin's name). Plain C++.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/AvrPageChip.h"
#include "sim/ChipModel.h"

namespace sim {

// What a serial programming front end reads and writes of its chip.
class AvrSerialMemory {
 public:
  virtual ~AvrSerialMemory() = default;
  virtual std::vector<uint8_t>& flash() = 0;
  virtual std::vector<uint8_t>& eeprom() = 0;
  virtual uint8_t fuse(int k) = 0;         // 0: the (low) fuse byte, 1: high
  virtual void setFuse(int k, uint8_t value) = 0;
  virtual uint8_t lockBits() = 0;          // bit 0 LB1, bit 1 LB2 (0 programmed), others 1
  virtual void setLockBits(uint8_t value) = 0;
  virtual std::array<uint8_t, 3> signature() = 0;
  virtual uint8_t calibration(int i) = 0;  // FFh where the part has none
  // The fuse or lock location `name` as read with `stored` in it (the part's
  // row of the configuration table), and the bits it has.
  virtual uint8_t readAs(const char* name, uint8_t stored) = 0;
  virtual uint8_t bitsOf(const char* name) = 0;
};

enum class AvrSpiSet { At90s2323, Tiny26 };

// Write times of the serial instructions.
struct AvrSerialTiming {
  uint64_t flashNs, eepromNs, eraseNs, fuseNs, lockNs;
};

// The SPI programming interface on a chip's memory.
class AvrSpiPort {
 public:
  AvrSpiPort(AvrSpiSet set, AvrSerialTiming timing, AvrSerialMemory& memory, ViolationLog& log);

  // The pins as they stand now: supply, RESET, SCK, MOSI levels.
  void update(uint64_t nowNs, bool powered, bool reset, bool sck, bool mosi);
  // Finishes a write whose time has run.
  void settle(uint64_t nowNs);
  bool active() const { return powered_ && !reset_; }
  int miso() const { return misoLevel_; }
  bool enabled() const { return enabled_; }

  // Test knobs: the next `frames` Programming Enable instructions find the
  // chip not yet ready (no echo); a stray SCK edge after every power-up and
  // RESET pulse puts the chip `bits` out of step (0: none).
  void ignoreEnables(int frames) { ignoreEnables_ = frames; }
  void setStrayBits(int bits) { strayBits_ = bits; }
  int instructions() const { return instructions_; }

 private:
  void byteDone(uint64_t nowNs);
  void execute(uint64_t nowNs);
  uint8_t answerFor(int position) const;
  uint8_t readData() const;
  void start(uint64_t nowNs, uint64_t ns, std::function<void()> write);
  void lose(uint64_t nowNs);

  AvrSpiSet set_;
  AvrSerialTiming timing_;
  AvrSerialMemory& memory_;
  ViolationLog& log_;
  bool powered_ = false, reset_ = true, sck_ = false;
  uint64_t sckEdgeNs_ = 0;
  int bitCount_ = 0;   // bits of the current byte taken
  uint8_t in_ = 0, out_ = 0;
  int misoLevel_ = 0;
  std::array<uint8_t, 4> frame_{};
  int position_ = 0;   // byte of the instruction shifting in
  bool enabled_ = false;
  int ignoreEnables_ = 0;
  int strayBits_ = 0;
  int instructions_ = 0;
  std::vector<uint16_t> page_;  // the ATtiny26's flash page buffer (16 words)
  std::function<void()> pending_;
  uint64_t busyUntil_ = 0, busyFrom_ = 0;
};

// ---- The 8-pin AT90S2323 and AT90S2343 --------------------------------------------

struct AvrSerialPart {
  const char* name;
  std::array<uint8_t, 3> signature;
  int flashBytes, eepromBytes;
  uint8_t fuseDefault;   // the read byte's fuse bits: SPIEN bit 5, FSTRT/RCEN bit 0
  AvrSerialTiming timing;
  int minOperatingMv;
};
const std::vector<AvrSerialPart>& AvrSerialParts();
const AvrSerialPart* FindAvrSerialPart(std::string_view name);

// DIP 8: RESET 1, XTAL1/CLOCK 2, XTAL2/PB4 3, GND 4, PB0 MOSI 5, PB1 MISO 6,
// PB2 SCK 7, VCC 8.
struct AvrSpiPins {
  int reset, sck, mosi, miso, vcc, gnd;
};

// Seats: the SPI windows' 8-pin seat has pin 1 in socket pin 17 (GND in 20,
// VCC in 24).
Seat AvrSerialSpiSeat();

class AvrSerialChip : public ChipModel, private AvrSerialMemory {
 public:
  explicit AvrSerialChip(const AvrSerialPart& part, Seat seat = AvrSerialSpiSeat());

  const AvrSerialPart& part() const { return part_; }
  const AvrSpiPins& spiPins() const { return pins_; }
  AvrSpiPort& spi() { return spi_; }
  std::vector<Memory> memories() override;
  std::optional<Memory> protection() override {
    return Memory{"lock", 1, 2, [this](uint32_t) { return uint32_t(lockBits() & 3); },
                  [this](uint32_t, uint32_t v) { setLockBits(uint8_t(v)); }};
  }
  // The fuse byte: SPIEN (bit 5) and FSTRT/RCEN (bit 0), the others kept 1.
  // (The serial interface writes FSTRT/RCEN alone; SPIEN stays as it is.)
  std::optional<Memory> configuration() override {
    return Memory{"config", 1, 8, [this](uint32_t) { return uint32_t(fuses_); },
                  [this](uint32_t, uint32_t v) { setFuses(uint8_t(v)); }};
  }
  uint8_t fuses() const { return fuses_; }  // SPIEN bit 5, FSTRT/RCEN bit 0, others 1
  uint8_t locks() const { return locks_; }  // bit 0 LB1, bit 1 LB2, others 1
  void setFuses(uint8_t v) { fuses_ = uint8_t(v | 0xDE); }

  // AvrSerialMemory
  std::vector<uint8_t>& flash() override { return flash_; }
  std::vector<uint8_t>& eeprom() override { return eeprom_; }

 private:
  uint8_t fuse(int) override { return fuses_; }
  void setFuse(int, uint8_t v) override { fuses_ = uint8_t((v & 0x01) | (fuses_ & 0x20) | 0xDE); }
  uint8_t lockBits() override { return uint8_t(locks_ | 0xFC); }
  void setLockBits(uint8_t v) override { locks_ = uint8_t(v | 0xFC); }
  std::array<uint8_t, 3> signature() override { return part_.signature; }
  uint8_t calibration(int) override { return 0xFF; }
  uint8_t readAs(const char* name, uint8_t stored) override { return uint8_t(readLocation(name, stored)); }
  uint8_t bitsOf(const char* name) override { return uint8_t(locationBits(name)); }

  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  void update(Programmer& p);

  const AvrSerialPart& part_;
  AvrSpiPins pins_;
  std::vector<uint8_t> flash_, eeprom_;
  uint8_t fuses_, locks_ = 0xFF;
  AvrSpiPort spi_;
  int tracedMiso_ = -2;
};

// ---- The ATtiny26: parallel and SPI --------------------------------------------------

// The ATtiny26 in its SPI seat: pin 1 in socket pin 9 (VCC in 13, GND in
// 14); on the 40-pin SPI seat of "ATmeg161spi.bit" through its adapter
// (PB0 MOSI in socket pin 6, PB1 MISO 7, PB2 SCK 8, RESET 9, VCC and AVCC
// 40, GND and AGND 20).
Seat Tiny26SpiSeat();
Seat Tiny26SpiAdapterSeat();

// The catalogue's ATtiny26: in its SPI seat, or on the 40-pin adapter.
std::shared_ptr<ChipModel> MakeTiny26Chip(const AvrPagePart& part, bool onAdapter);

class AvrTiny26Chip : public AvrPageSocketChip, private AvrSerialMemory {
 public:
  AvrTiny26Chip(const AvrPagePart& part, Seat seat);

  AvrSpiPort& spi() { return spi_; }
  // The fuse low and high bytes. (The serial interface leaves SPIEN, high
  // bit 3, as it is.)
  std::optional<Memory> configuration() override {
    return Memory{"config", 2, 8, [this](uint32_t k) { return uint32_t(fuse(int(k))); },
                  [this](uint32_t k, uint32_t v) {
                    AvrPageChip& c = chip();
                    if (k == 0) c.setFuses(uint8_t(v), c.fuseHigh(), c.fuseExt());
                    else c.setFuses(c.fuseLow(), uint8_t(v), c.fuseExt());
                  }};
  }

 private:
  std::vector<uint8_t>& flash() override { return chip().flash(); }
  std::vector<uint8_t>& eeprom() override { return chip().eeprom(); }
  uint8_t fuse(int k) override;
  void setFuse(int k, uint8_t value) override;
  uint8_t lockBits() override;
  void setLockBits(uint8_t value) override;
  std::array<uint8_t, 3> signature() override;
  uint8_t calibration(int i) override;
  uint8_t readAs(const char* name, uint8_t stored) override { return uint8_t(readLocation(name, stored)); }
  uint8_t bitsOf(const char* name) override { return uint8_t(locationBits(name)); }

  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) final;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) final;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  void updateSpi(Programmer& p);

  AvrSpiPort spi_;
  int tracedMiso_ = -2;
};

}  // namespace sim
