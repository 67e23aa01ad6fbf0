#pragma once
// Simulated 20-pin 8051 parts in their parallel programming mode: no
// address pins, an internal address counter, data over port 1.
//
//   AT89C1051/2051/4051 (Atmel 0366, 0368H, 1001): from the datasheets'
//     "Programming the Flash" and "Flash Programming and Verification
//     Characteristics": RST/VPP at 12 V +-0.5 V to program, erase and
//     lock; modes on P3.3, P3.4, P3.5, P3.7 (write LHHH, read LLHH, chip
//     erase HLLL, signature LLLL, lock bit 1 HHHH, lock bit 2 HHLL); the
//     internal address counter reset to 000H on the rising edge of RST and
//     stepped by a positive pulse on XTAL1; data on P1; PROG (P3.2) low
//     1-110 us for a byte or a lock bit, at least 10 ms for the chip
//     erase; a self-timed byte write of at most 2.0 ms (tWC) with RDY/BSY
//     low on P3.1 and the complement of bit 7 read back meanwhile; lock bit
//     1 stops further programming, lock bit 2 also the read; signature 1Eh
//     at 000H and 11h / 21h / 41h at 001H; Vcc 5 V +-10% while programming.
//   97C1051/97C2051 (one-time programmable; derived from the window that
//     programs them, the public text being silent): the same mode pins and
//     port 1; RST/VPP at 12.0-13.0 V (rated 13.5 V); programming mode is
//     entered by raising RST while P3.0 is high, P3.0 falling then clears
//     the address counter and each later edge of P3.0 steps it; a byte (or
//     a lock bit) is programmed once 25 PROG pulses have reached the same
//     address with the same data; no erase; lock bit 2 makes the code read
//     FFh.
//   SyncMOS 89C1051/2051/4051 (no public programming description was
//     found; the frame rules below are derived from the window that
//     programs them, not from a datasheet):
//     every access is a command frame: with P3.3 high, bytes on port 1 are
//     taken in by XTAL1 rising, P3.1/P3.0 saying which (LL address high, LH
//     address low, HL data, HH command); P3.3 falling starts the command
//     (00h read, 23h program, 83h chip erase, 13h lock), which needs
//     RST/VPP at 10.0-11.0 V; a read puts the byte on port 1 while P3.3
//     stays low; a program or lock needs P3.3 low at least 15 us, a chip
//     erase at least 400 ms at Vcc 4.75 V or more.
//
// Chip pins: RST/VPP 1, P3.0 2, P3.1 3, XTAL2 4, XTAL1 5, P3.2/PROG 6,
// P3.3 7, P3.4 8, P3.5 9, GND 10, P3.7 11, P1.0..P1.7 12..19, Vcc 20. In
// the programmer's socket the chip sits at the lower end: chip pin k in
// socket pin k + 10. Every other pin is rated 7.0 V. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/Mcs51Run.h"

namespace sim {

enum class TwentyPinKind : uint8_t { AtmelFlash, Otp97, SyncMos };

struct TwentyPinPart {
  const char* name = "";
  int size = 0;  // code bytes
  TwentyPinKind kind = TwentyPinKind::AtmelFlash;
  std::array<uint8_t, 2> signature{0xFF, 0xFF};  // at 000H and 001H in the signature mode
  int vppMinMv = 11500, vppMaxMv = 12500;       // RST/VPP while programming
  int vppRatingMv = 13000;                      // RST/VPP absolute maximum
  int vccMinMv = 4500, vccMaxMv = 5500;         // Vcc while programming
};

inline constexpr TwentyPinPart kAt89c1051Part{.name = "AT89C1051", .size = 0x400, .signature = {0x1E, 0x11}};
inline constexpr TwentyPinPart kAt89c2051Part{.name = "AT89C2051", .size = 0x800, .signature = {0x1E, 0x21}};
inline constexpr TwentyPinPart kAt89c4051Part{.name = "AT89C4051", .size = 0x1000, .signature = {0x1E, 0x41}};
inline constexpr TwentyPinPart k97c1051Part{.name = "97C1051", .size = 0x400, .kind = TwentyPinKind::Otp97,
                                            .signature = {0x97, 0x11}, .vppMinMv = 12000, .vppMaxMv = 13000,
                                            .vppRatingMv = 13500};
inline constexpr TwentyPinPart k97c2051Part{.name = "97C2051", .size = 0x800, .kind = TwentyPinKind::Otp97,
                                            .signature = {0x97, 0x21}, .vppMinMv = 12000, .vppMaxMv = 13000,
                                            .vppRatingMv = 13500};
inline constexpr TwentyPinPart kSm89c1051Part{.name = "SM89C1051", .size = 0x400, .kind = TwentyPinKind::SyncMos,
                                              .vppMinMv = 10000, .vppMaxMv = 11000, .vccMinMv = 4000};
inline constexpr TwentyPinPart kSm89c2051Part{.name = "SM89C2051", .size = 0x800, .kind = TwentyPinKind::SyncMos,
                                              .vppMinMv = 10000, .vppMaxMv = 11000, .vccMinMv = 4000};
inline constexpr TwentyPinPart kSm89c4051Part{.name = "SM89C4051", .size = 0x1000, .kind = TwentyPinKind::SyncMos,
                                              .vppMinMv = 10000, .vppMaxMv = 11000, .vccMinMv = 4000};

namespace pin20 {
constexpr int kRst = 1, kP30 = 2, kP31 = 3, kXtal1 = 5, kProg = 6, kP33 = 7, kP34 = 8, kP35 = 9, kGnd = 10,
              kP37 = 11, kP10 = 12, kVcc = 20;
}  // namespace pin20

class TwentyPinChip : public ChipModel {
 public:
  explicit TwentyPinChip(const TwentyPinPart& part);

  const TwentyPinPart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  // Lock bits programmed: bit 0 = LB1, bit 1 = LB2 (SyncMOS: its lock).
  int lockBits() const { return lockBits_; }
  void setLockBits(int bits) { lockBits_ = bits & 3; }
  int counter() const { return counter_; }
  // Bytes committed, erases done, PROG pulses seen (for tests).
  int writesDone() const { return writesDone_; }
  int erasesDone() const { return erasesDone_; }
  int progPulses() const { return progPulses_; }
  // The bytes of the last SyncMOS frame taken in (address high, address
  // low, data, command).
  const std::array<uint8_t, 4>& frame() const { return frame_; }

  std::vector<Memory> memories() override;

 protected:
  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  int ratingMillivolts(int chipPin) const override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;

 private:
  enum class Mode : uint8_t { None, Read, Write, Erase, Signature, Lock1, Lock2 };

  void update(Programmer& p);
  bool powered() const { return vccMv_ >= part_.vccMinMv && vccMv_ <= part_.vccMaxMv; }
  bool programState() const;
  Mode mode() const;
  uint8_t port1() const;
  bool atVpp() const { return rstMv_ >= part_.vppMinMv && rstMv_ <= part_.vppMaxMv; }
  bool busy(uint64_t nowNs);
  void step(Programmer& p);
  void progFalling(Programmer& p);
  void progRising(Programmer& p);
  void frameStart(Programmer& p);
  void frameEnd(Programmer& p);
  void erase();
  uint8_t code(int address) const;
  int wrap(int address) const { return address & (part_.size - 1); }

  TwentyPinPart part_;
  std::vector<uint8_t> memory_;
  int lockBits_ = 0;
  // What the chip sees.
  std::array<int8_t, 21> in_{};
  int vccMv_ = 0;
  int rstMv_ = 0;
  bool vppWasOn_ = false;
  int counter_ = 0;
  bool armed_ = false;  // 97C: RST rose with P3.0 high; P3.0 falling clears the counter
  // PROG pulse in progress.
  bool progLow_ = false;
  uint64_t progStart_ = 0;
  Mode pulseMode_ = Mode::None;
  bool pulseValid_ = false;
  int pulseAddress_ = 0;
  uint8_t pulseData_ = 0xFF;
  // 97C: pulses counted on one address and byte.
  int otpAddress_ = -1;
  int otpMode_ = -1;
  uint8_t otpData_ = 0xFF;
  int otpPulses_ = 0;
  // Atmel self-timed byte write.
  bool writing_ = false;
  bool writeFails_ = false;
  uint64_t writeEnd_ = 0;
  int writeAddress_ = 0;
  uint8_t writeData_ = 0xFF;
  // SyncMOS frame.
  std::array<uint8_t, 4> frame_{0, 0, 0xFF, 0xFF};
  bool commandRunning_ = false;
  bool commandValid_ = false;
  uint64_t commandStart_ = 0;
  uint8_t command_ = 0xFF;
  int writesDone_ = 0;
  int erasesDone_ = 0;
  int progPulses_ = 0;

  static constexpr uint64_t kWriteCycleNs = 2000000;  // tWC
};

}  // namespace sim
