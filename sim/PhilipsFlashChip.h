#pragma once
// Simulated Philips parallel-flash 8051 parts: P89C51U/52U/54U/58U,
// P89C51RA+..RD+, P89C51RA2..RD2, P89C5xBP, P89C5xX2.
//
// From their public datasheets (P89C51RB2/RC2/RD2, 2001 and 2002): the
// flash "uses a +5 V VPP supply to perform the Program/Erase algorithms"
// and is "+12 V tolerant", so EA/Vpp takes 4.5 V to 12.5 V from the Vpp
// supply for program, erase and configuration writes; three security bits
// (bit 2 disables the code read); a status byte and a boot vector on the
// Rx+/Rx2 parts; a 6/12-clock bit on the Rx2 and X2 parts. The parallel
// programming table is not in the public text; the mode codes, pulse
// widths and the layout of the identification and configuration reads are
// those of the windows that program these parts (spec-derived, said so in
// their tests):
//
// - mode pins P2.6, P3.7, P3.1, P3.0; A14, A15 on P3.4, P3.5; P2.7 low
//   (with ALE high) enables the read out on P0;
// - codes (Classic): 0000 read, 0011 program, 0001 chip erase, 1111
//   identification (15h, id1, id2 at 0-2, and id2, 15h, id1 at 4-6),
//   0110 security bit (n at address n-1), 1000 clear status byte and boot
//   vector, 1010 status byte (0) and boot vector (1) - on an X2 part
//   without them the 6-clock bit -, 1011 configuration read (security,
//   status, vector, clock at 0-3), 1110 initialise (all blank), 1101 the
//   clock byte at 1;
// - codes (ControlWord, the Rx2 control-word revision): 0000 read, 0001
//   program, 0111 chip erase, 1111 identification and configuration read
//   by the control word at A12..A14 (0 status, 1 vector, 2 clock, 3
//   security, 4 id2, 5 15h, 6 id1), 0010 control-word program (0 status,
//   1 vector, 2 clock, 3..5 security bits 1..3), 1001 clear;
// - a byte or bit takes a PROG low pulse of 1 us to 1 ms at Vpp; erase,
//   clear and initialise take PROG low at Vpp for 200 ms in all (one or
//   several pulses).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Mcs51PinChip.h"

namespace sim {

enum class PhilipsInterface : uint8_t { Classic, ControlWord };

struct PhilipsPart {
  const char* name = "";
  int size = 0;
  std::array<uint8_t, 3> id{0x15, 0xFF, 0xFF};
  PhilipsInterface iface = PhilipsInterface::Classic;
  bool isp = false;  // status byte and boot vector
  bool x2 = false;   // the 6-clock bit in the status-byte mode
};

class PhilipsFlashChip : public Mcs51PinChip {
 public:
  PhilipsFlashChip(const PhilipsPart& part, bool onAdapter);

  const PhilipsPart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  int security() const { return security_; }  // bit n-1: security bit n
  uint8_t status() const { return status_; }
  uint8_t bootVector() const { return vector_; }
  uint8_t clock() const { return clock_; }
  int erases() const { return erases_; }
  // The pins the programmer sampled while the chip put out a byte of its
  // configuration (0 the security bits, 1 the status byte, 2 the boot
  // vector, 3 the clock byte), since it was seated.
  uint64_t configurationSamples(int byte) const { return configSamples_[size_t(byte & 3)]; }

  std::vector<Memory> memories() override;
  // "config": the status byte, the boot vector and the 6-clock bit of the
  // parts that have them (their row of the configuration table, in its
  // order), each read as the table says its other bits read.
  std::optional<Memory> configuration() override;
  // What the part does with them at a reset outside programming: a status
  // byte other than zero starts the boot loader at the boot vector's page
  // (zero runs the user's code from 0000h); the 6-clock bit programmed runs
  // six clocks a machine cycle.
  bool startsBootLoader() const;
  int clocksPerCycle() const;

 protected:
  void changed(Programmer& p) override;
  std::optional<uint8_t> readOut(Programmer& p) override;
  std::optional<bool> showingProtection(Programmer& p) override;
  void sampled(Programmer& p, int chipPin) override;

 private:
  enum class Op : uint8_t { None, Read, Program, Erase, Id, Security, Clear, Config, ConfigRead, Init, ClockByte,
                            Word };
  Op mode() const;
  bool programState() const;
  int address() const;
  void pulseEnd(Programmer& p, uint64_t width);
  void longOp(Programmer& p, uint64_t width);
  uint8_t idByte(int index) const;

  PhilipsPart part_;
  std::vector<uint8_t> memory_;
  int security_ = 0;
  uint8_t status_ = 0xFF, vector_ = 0xFF, clock_ = 0xFF;
  bool pulse_ = false;
  uint64_t pulseStart_ = 0;
  Op pulseOp_ = Op::None;
  int pulseAddress_ = 0;
  uint8_t pulseData_ = 0xFF;
  Op longOp_ = Op::None;
  uint64_t longNs_ = 0;  // PROG low at Vpp so far in a long operation
  int erases_ = 0;
  std::array<uint64_t, 4> configSamples_{};
};

inline constexpr PhilipsPart kP89c52uPart{.name = "P89C52U", .size = 0x2000, .id = {0x15, 0xC2, 0x52}};
inline constexpr PhilipsPart kP89c58bpPart{.name = "P89C58BP", .size = 0x8000, .id = {0x15, 0xC2, 0xF8}};
inline constexpr PhilipsPart kP89c52x2Part{.name = "P89C52X2", .size = 0x2000, .id = {0x15, 0xC2, 0xD2},
                                           .x2 = true};
inline constexpr PhilipsPart kP89c51rb2Part{.name = "P89C51RB2", .size = 0x4000, .id = {0x15, 0xC2, 0x8A},
                                            .isp = true};
inline constexpr PhilipsPart kP89c51rd2Part{.name = "P89C51RD2", .size = 0x10000, .id = {0x15, 0xC2, 0x8C},
                                            .isp = true};
inline constexpr PhilipsPart kP89c51ra2xxPart{.name = "P89C51RA2XX", .size = 0x2000, .id = {0x15, 0xC2, 0x89},
                                              .iface = PhilipsInterface::ControlWord, .isp = true};
inline constexpr PhilipsPart kP89c51rd2xxPart{.name = "P89C51RD2XX", .size = 0x10000, .id = {0x15, 0xC2, 0x8C},
                                              .iface = PhilipsInterface::ControlWord, .isp = true};

}  // namespace sim
