#pragma once
// Simulated EPROM and OTP 8051 parts programmed by the quick-pulse
// algorithm (87C51, 87C52, 87C54, 87C58, 87C51FA-FC, 87C51RA+-RD+, 87C591,
// 97C51-97C58, DS87C520) and the Dallas DS89C430/440/450 flash parts in
// their parallel mode.
//
// From the public 87C51-family datasheets (Intel 87C51/87C54, Philips
// 87C5x, 87C51Rx+, 87C591): the mode table on P2.6, P2.7, P3.6, P3.7 with
// RST high and PSEN low - read/verify L L H H with P2.7 low enabling the
// data out, program L H H H, lock bit 1 H H H H, lock bit 2 H H L L, lock
// bit 3 H L H L, signature L L L L (bytes at 30h, 31h, 60h) -; A0-A7 on
// P1, A8-A13 on P2.0-P2.5, A14 and A15 on P3.4 and P3.5; "VPP must be
// 12.75V +/-0.25V. ALE/PROG is pulsed low for 100 us, 25 times" (Intel
// 87C54), five times on the Philips parts: a byte is programmed once its
// PROG-low pulses at Vpp of 90-110 us, each after PROG high for at least
// 10 us, reach the part's count; EA/Vpp is
// rated 13.0 V; lock bit 2 makes the verify read FFh. No electrical erase
// (a test clears the cells by hand).
//
// Spec-derived where the public text is silent (said so in their tests):
// the 6-clock bit of the Rx+ parts (written in L L L H, read in L L H L
// as bit 4), the 87C591's RST low while programming and its security read
// in L L L H, the 97C5x's 25 pulses, the Dallas watchdog byte at FCh
// (signature mode) written in L H L L. The DS89C4x0 (public user's guide:
// parallel mode at 5 V with EA a logic high, code and option-memory erase,
// security levels, watchdog): programs a byte by one PROG pulse of 5 us to
// 1 ms, erases its code (H L L L) or option memory (H L L H) when PROG has
// been low for 1 s in that mode, and takes no Vpp: EA is rated 6.0 V.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Mcs51PinChip.h"

namespace sim {

struct QuickPulsePart {
  const char* name = "";
  int size = 0;
  std::array<uint8_t, 3> id{0xFF, 0xFF, 0xFF};  // at 30h, 31h, 60h
  int pulses = 5;             // PROG pulses of 100 us a byte
  int lockPulses = 25;        // a lock bit or configuration byte
  bool flash = false;         // the DS89C4x0: 5 V, one pulse, two erases
  bool watchdog = false;      // the Dallas watchdog byte at FCh
  bool sixClock = false;      // the 6-clock bit
  bool rstLow = false;        // programs with RST low (the 87C591)
  bool securityRead = false;  // the 87C591's security read
};

class QuickPulse51Chip : public Mcs51PinChip {
 public:
  QuickPulse51Chip(const QuickPulsePart& part, bool onAdapter);

  const QuickPulsePart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  int lockBits() const { return lock_; }  // bit n-1: lock bit n
  void setLockBits(int bits) { lock_ = bits; }
  uint8_t watchdogByte() const { return watchdog_; }
  uint8_t clockByte() const { return clock_; }
  int codeErases() const { return codeErases_; }
  int optionErases() const { return optionErases_; }
  // PROG pulses the last code byte took, those of the last byte, lock bit
  // or configuration write of any kind, and all pulses seen so far.
  int pulsesOfLastByte() const { return lastByteCount_; }
  int pulsesOfLastWrite() const { return count_; }
  uint64_t progPulses() const { return progPulses_; }
  // "code", "lock", and on the Dallas parts "watchdog" (the byte at FCh).
  std::vector<Memory> memories() override;
  // "config": the OX2 6-clock bit of the parts that have it.
  std::optional<Memory> configuration() override;
  // What the part does with it: six clocks a machine cycle once it is
  // programmed.
  int clocksPerCycle() const;

 protected:
  void changed(Programmer& p) override;
  std::optional<uint8_t> readOut(Programmer& p) override;
  std::optional<bool> showingProtection(Programmer& p) override;
  int eaRatingMv() const override { return part_.flash ? 6000 : 13000; }
  // A part that programs with RST low (the 87C591) runs nothing in its
  // programming state, clocked as it is there: only outside it does RST
  // low with the clock run the chip.
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;

 private:
  enum class Op : uint8_t { None, Read, Program, Lock1, Lock2, Lock3, Signature, Watchdog, ClockWrite, ClockRead,
                            EraseCode, EraseOption };
  Op mode() const;
  bool programState() const;
  int address() const;
  void pulseEnd(Programmer& p, uint64_t width);
  void apply(Op op, int a, uint8_t d);

  QuickPulsePart part_;
  std::vector<uint8_t> memory_;
  int lock_ = 0;
  uint8_t watchdog_ = 0xFF, clock_ = 0xFF;
  bool pulse_ = false;
  uint64_t pulseStart_ = 0;
  Op pulseOp_ = Op::None;
  int pulseAddress_ = 0;
  uint8_t pulseData_ = 0xFF;
  // The pulses counted for the byte in work.
  Op countOp_ = Op::None;
  int countAddress_ = -1;
  uint8_t countData_ = 0xFF;
  int count_ = 0;
  int lastByteCount_ = 0;
  uint64_t progPulses_ = 0;
  uint64_t lastRiseNs_ = 0;
  uint64_t eraseNs_ = 0;
  int codeErases_ = 0, optionErases_ = 0;
};

inline constexpr QuickPulsePart kP87c51Part{.name = "P87C51", .size = 0x1000, .id = {0x15, 0x92, 0xFF}};
inline constexpr QuickPulsePart kP87c58Part{.name = "P87C58", .size = 0x8000, .id = {0x15, 0x98, 0xFF}};
inline constexpr QuickPulsePart kP87c51rdPart{.name = "P87C51RD+", .size = 0x10000, .id = {0x15, 0x9B, 0xFF},
                                              .sixClock = true};
inline constexpr QuickPulsePart kI87c54Part{.name = "I87C54", .size = 0x4000, .id = {0x89, 0x54, 0xFF},
                                            .pulses = 25};
inline constexpr QuickPulsePart k97c51Part{.name = "97C51", .size = 0x1000, .id = {0xDA, 0x51, 0xFF}, .pulses = 25};
inline constexpr QuickPulsePart kP87c591Part{.name = "P87C591", .size = 0x4000, .id = {0x15, 0xC1, 0xFF},
                                             .rstLow = true, .securityRead = true};
inline constexpr QuickPulsePart kV87c58Part{.name = "V87C58", .size = 0x8000, .id = {0x15, 0x98, 0xFF}};
inline constexpr QuickPulsePart kDs87c520Part{.name = "DS87C520", .size = 0x4000, .id = {0xDA, 0x20, 0x01},
                                              .watchdog = true};
inline constexpr QuickPulsePart kDs89c430Part{.name = "DS89C430", .size = 0x4000, .id = {0xDA, 0x30, 0x02},
                                              .pulses = 1, .lockPulses = 1, .flash = true, .watchdog = true};
inline constexpr QuickPulsePart kDs89c450Part{.name = "DS89C450", .size = 0x10000, .id = {0xDA, 0x50, 0x02},
                                              .pulses = 1, .lockPulses = 1, .flash = true, .watchdog = true};

}  // namespace sim
