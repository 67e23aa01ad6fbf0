#pragma once
// Simulated SyncMOS flash 8051 parts in their parallel programming modes:
// SM2951-SM2954, MSU2951-MSU2958, MSU2964, SM8951A-SM89516(A), SM59064,
// SM59128 and SM89D02/SM89D04.
//
// No public programming document of these parts is at hand. The models
// are derived from what the programming windows put on the pins (the
// operation codes on port 3, the strobes, the mode entries, the supply
// levels); the timing minimums are the shortest the windows' own choices
// give. Each keeps its memory, lock state and busy state; a write while
// busy is a violation (in strict mode it is not taken).
//
// Common to all: DIP 40 pins, Vcc on 40, ground on 20, the address low
// byte on P1 (pins 1..8, A0 on pin 1) and A8..A15 on P2 (21..28), data on
// P0 (39..32 = D0..D7); programming clears bits only; the chip erase sets
// every byte to FFh and clears the lock. The mode opens at a rising edge
// of RST (pin 9) with Vcc up and closes when Vcc goes. Vcc 4.0-5.5 V reads,
// programming needs at least 4.5 V.
//
// Per kind (P3.0..P3.7 = pins 10..17, PSEN 29, ALE/PROG 30, EA 31):
//   Sm29    code on P3.0..P3.5 and PSEN at the PROG falling edge: 17h/H
//           program, 1Eh/L erase (PROG low at least 200 ms), 0Fh/H lock;
//           3Fh/L reads. EA at 12.0-13.0 V for program, erase and lock.
//   Msu29   the mode opens after 48 clocks on XTAL1 (pin 19) following
//           the reset. P3.7 rising inside PROG low is the strobe: code
//           30h/H program, 00h/H erase (finished when PROG has stayed low
//           500 ms after the strobe; shorter: a conditioning pulse), 20h/H
//           lock; 00h/L with P3.7 high reads. Programming needs EA at 4 V.
//   Sm8951  code on P3.0..P3.2 while PROG is low: 2 programs the byte at
//           the PROG rising edge, 1 held for the part's erase time in all
//           erases, 3 locks; 0 with PSEN low reads. EA 11.5-12.5 V.
//   Sm89516 code on P3.0..P3.5: 17h program (PROG pulse), 1Eh erase (PROG
//           low at least 1 s), 0Fh lock; 3Fh with PSEN low reads.
//   Sm59    P3.7 rising while the strobe (PROG low, or EA low) is active:
//           with P3.0..P3.5 (SM59064 codes / SM59128 codes) program, erase
//           (finished when the strobe stays active 750 ms), lock, ISP erase
//           (the ISP setting back to FFh) and ISP configuration (n from the
//           address 100h + 2n); PSEN low reads the code (or, with the
//           configuration-read code, the ISP setting). The SM59128 takes
//           A16 on pin 30 and only EA as its strobe.
//   Msu2964 data on P1 (pins 1..8), the address low byte on P0; JEDEC
//           command cycles strobed by P3.7 inside PROG low with PSEN high
//           (AA/55/A0 then the byte; AA/55/80/AA/55/10 the chip erase), the
//           code on P3.0..P3.6 1111001b unprotects, 1111010b protects; a
//           protected chip reads FFh and takes no program or erase.
//   Sm89d   entered by the first RST pulse after a power-up (RST high as
//           Vcc comes or raised after it; no public document gives the
//           entry: the chip powered first, as every chip): RST falls, then seven key
//           bytes and FFh, each MSB first on P1.2 clocked by P1.0 with a
//           ninth clock; a wrong byte locks the entry out until Vcc goes.
//           PSEN low reads the code (PSEN high: the two ID bytes), pages of
//           64 bytes open with P3.4 and P3.7 high, P3.1 falling takes a byte,
//           P3.4/P3.7 low write the page; with PSEN high the same strobes
//           write the option bytes at 0 and 1; P3.5 with P3.0 and P3.6 high,
//           then P3.7 high at least 90 ms, erases. Addresses in the part's
//           gap hold nothing.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/Mcs51Run.h"

namespace sim {

enum class SyncMosKind : uint8_t { Sm29, Msu29, Sm8951, Sm89516, Sm59, Msu2964, Sm89d };

struct SyncMosPart {
  const char* name = "";
  SyncMosKind kind = SyncMosKind::Sm29;
  int size = 0;               // code bytes (the address space of a part with a gap)
  int gapStart = 0, gapEnd = 0;  // Sm89d: no memory in [gapStart, gapEnd)
  bool a16OnProg = false;     // Sm59: A16 on pin 30, EA the only strobe (SM59128)
  int eraseMs = 0;            // the erase time the part needs
  int ispBytes = 0;           // Sm59: the top area the windows' ISP choice keeps (a memory of its own)
  std::array<uint8_t, 2> id{0xFF, 0xFF};  // Sm89d: the two ID bytes
};

inline constexpr SyncMosPart kSm2951Part{.name = "SM2951", .kind = SyncMosKind::Sm29, .size = 0x1000, .eraseMs = 200};
inline constexpr SyncMosPart kSm2954Part{.name = "SM2954", .kind = SyncMosKind::Sm29, .size = 0x4000, .eraseMs = 200};
inline constexpr SyncMosPart kMsu2951Part{.name = "MSU2951", .kind = SyncMosKind::Msu29, .size = 0x1000, .eraseMs = 500};
inline constexpr SyncMosPart kMsu2958Part{.name = "MSU2958", .kind = SyncMosKind::Msu29, .size = 0x8000, .eraseMs = 500};
inline constexpr SyncMosPart kMsu2964Part{.name = "MSU2964", .kind = SyncMosKind::Msu2964, .size = 0x10000,
                                          .eraseMs = 500};
// The SM8951 erase: 24 ms steps, eight for up to 8 KB, one per KB above.
inline constexpr SyncMosPart kSm8951aPart{.name = "SM8951A", .kind = SyncMosKind::Sm8951, .size = 0x1000,
                                          .eraseMs = 8 * 24};
inline constexpr SyncMosPart kSm8954cPart{.name = "SM8954C", .kind = SyncMosKind::Sm8951, .size = 0x4000,
                                          .eraseMs = 16 * 24};
inline constexpr SyncMosPart kSm8958cPart{.name = "SM8958C", .kind = SyncMosKind::Sm8951, .size = 0x8000,
                                          .eraseMs = 32 * 24};
inline constexpr SyncMosPart kSm89516Part{.name = "SM89516", .kind = SyncMosKind::Sm8951, .size = 0x10000,
                                          .eraseMs = 64 * 24};
inline constexpr SyncMosPart kSm8954aPart{.name = "SM8954A", .kind = SyncMosKind::Sm89516, .size = 0x4000,
                                          .eraseMs = 1000};
inline constexpr SyncMosPart kSm89516aPart{.name = "SM89516A", .kind = SyncMosKind::Sm89516, .size = 0x10000,
                                           .eraseMs = 1000};
inline constexpr SyncMosPart kSm59064Part{.name = "SM59064", .kind = SyncMosKind::Sm59, .size = 0x10000,
                                          .eraseMs = 750, .ispBytes = 0x400};
inline constexpr SyncMosPart kSm59128Part{.name = "SM59128", .kind = SyncMosKind::Sm59, .size = 0x20000,
                                          .a16OnProg = true, .eraseMs = 750};
inline constexpr SyncMosPart kSm89d02Part{.name = "SM89D02G2", .kind = SyncMosKind::Sm89d, .size = 0x4000,
                                          .gapStart = 0x2000, .gapEnd = 0x3000, .eraseMs = 90, .id = {0xD9, 0x02}};
inline constexpr SyncMosPart kSm89d04Part{.name = "SM89D04G2", .kind = SyncMosKind::Sm89d, .size = 0x4000,
                                          .eraseMs = 90, .id = {0xD9, 0x04}};

// The SM89D0x entry bytes of the models (the programming windows know
// none: tests give the model and the window the same stand-in).
using SyncMosKey = std::array<uint8_t, 7>;
inline constexpr SyncMosKey kSm89dStandInKey = {0x3C, 0xA5, 0x0F, 0x96, 0x5A, 0xC3, 0x71};

class SyncMosChip : public Mcs51Model {
 public:
  // `adapter`: seated on the 44-pin adapter (as the AT89 parts).
  SyncMosChip(const SyncMosPart& part, bool adapter = false);

  const SyncMosPart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  int lockBits() const { return lock_; }
  void setLockBits(int bits) { lock_ = bits; }
  int ispSetting() const { return isp_; }
  void setIspSetting(int v) { isp_ = v; }
  std::array<uint8_t, 2>& optionBytes() { return options_; }
  bool protectedChip() const { return protected_; }
  void setProtected(bool on) { protected_ = on; }
  void setKey(const SyncMosKey& key) { key_ = key; }
  bool inMode() const { return mode_; }
  // Busy time of a byte (or page) write and of the MSU2964 chip erase.
  void setProgramBusyNs(uint64_t ns) { programBusyNs_ = ns; }
  int bytesWritten() const { return written_; }
  int erases() const { return erases_; }
  // Write cycles the chip took (MSU2964: address and data), for tests.
  const std::vector<std::pair<int, uint8_t>>& cycles() const { return cycles_; }

  // "code" (below the ISP area or the gap), then "isp" (the top area) or
  // "code2" (above the gap), "lock", and the part's ISP setting or option
  // bytes.
  std::vector<Memory> memories() override;

 private:
  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) final;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) final;
  // The pins output() gives the read byte on.
  const std::array<int, 8>& dataPins() const;
  int ratingMillivolts(int chipPin) const override;
  std::span<const int> readOutPins() const override;
  const char* running(Programmer& p) override;

  // What changed since the levels `was`.
  void update(Programmer& p, const std::array<int, 41>& was);
  void reset();
  int level(int pin) const { return levels_[size_t(pin)]; }
  int address() const;
  uint8_t dataIn(const std::array<int, 8>& pins) const;
  int code(int first, int bits) const;
  bool inGap(int a) const { return a >= part_.gapStart && a < part_.gapEnd; }
  bool vppOk(Programmer& p, const char* what);
  bool programVcc(Programmer& p, const char* what);
  bool notBusy(Programmer& p, const char* what);
  void program(Programmer& p, int a, uint8_t v, const char* what);
  void erase();
  // The byte the chip drives while reading, -1 when it drives none.
  int readByte() const;
  // Per-kind edges.
  void progFell(Programmer& p);
  void progRose(Programmer& p, uint64_t lowNs);
  void strobe17Rose(Programmer& p);
  void sm59StrobeEnded(Programmer& p, uint64_t activeNs);
  void sm89dClock(Programmer& p);
  void msu2964Cycle(Programmer& p, int a, uint8_t v);

  SyncMosPart part_;
  std::vector<uint8_t> memory_;
  int lock_ = 0;
  int isp_ = 0xFF;
  std::array<uint8_t, 2> options_{0xFF, 0xFF};
  bool protected_ = false;
  SyncMosKey key_ = kSm89dStandInKey;
  uint64_t programBusyNs_;

  std::array<int, 41> levels_{};
  int vccMv_ = 0;
  int eaMv_ = 0;
  bool mode_ = false;
  uint64_t busyUntil_ = 0;
  // Msu29: clocks since the reset.
  int clocks_ = 0;
  // The code latched at the PROG falling edge and when.
  int progCode_ = -1;
  bool progPsen_ = false;
  uint64_t progFellNs_ = 0;
  // Sm8951: how long code 1 has been held in this erase, since when.
  uint64_t eraseHeldNs_ = 0, eraseCodeSince_ = 0;
  // Msu29, Sm59: an erase started by a strobe, waiting for its time.
  bool erasePending_ = false;
  uint64_t eraseStartNs_ = 0;
  // Sm59: strobe activity.
  bool sm59Active_ = false;
  uint64_t sm59ActiveSince_ = 0;
  // Msu2964: command state and erase end.
  int jedecStep_ = 0;
  uint64_t eraseEndNs_ = 0;
  // Sm89d: entry shift register, page buffer.
  bool entryArmed_ = false, entryWindow_ = false, entryLocked_ = false;
  bool entryFresh_ = false;  // Sm89d: powered up, its first RST pulse not yet over
  int entryBits_ = 0, entryBytes_ = 0;
  uint32_t shift_ = 0;
  bool pageOpen_ = false;
  bool pageOptions_ = false;  // the page writes the option bytes
  std::vector<std::pair<int, uint8_t>> page_;
  uint64_t p17RoseNs_ = 0;

  // The byte output() found in the look numbered byteLook_ (0: none).
  uint64_t byteLook_ = 0;
  int lookByte_ = -1;

  int written_ = 0;
  int erases_ = 0;
  std::vector<std::pair<int, uint8_t>> cycles_;
};

}  // namespace sim
