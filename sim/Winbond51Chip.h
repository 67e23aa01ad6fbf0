#pragma once
// Simulated Winbond W78E51-W78E516, their B versions and the W77E54/58 in
// the parallel programming state. The public programming data of these
// parts is thin: the model is derived from what the window that programs
// them does (said so in its tests). Vcc 4.5-5.5 V, PSEN high, ALE low, EA
// high; operations by P3.0 (pin 10), P3.6 (pin 16) and P3.7 (pin 17):
// - read (P3.0, P3.6, P3.7 low; P3.3 low): the byte at A0-A15 on P0 while
//   P3.7 is low; FFh everywhere once configuration bit 0 (lock) is clear;
// - identification (P3.0 high, P3.6 and P3.7 low): two bytes at 0 and 1;
// - program (P3.6 and P3.7 high, P3.0 low): a PROG low pulse on P3.6 of
//   20 us to 1 ms with 11.5-13.0 V on EA/Vpp programs the byte on P0
//   (FFFFh: the configuration byte, FFFEh and FFFDh: the seeds of the
//   W77E5x);
// - erase (P3.0, P3.6, P3.7 high): P3.6 low for at least 100 ms with
//   13.5-14.5 V on EA/Vpp erases code, configuration byte and seeds.
// EA/Vpp is rated 14.5 V.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Mcs51PinChip.h"

namespace sim {

struct WinbondPart {
  const char* name = "";
  int size = 0;  // code bytes (the 64 KB parts: FFFFh, the last address is the configuration byte)
  std::array<uint8_t, 2> id{0xDA, 0xFF};
  bool seeds = false;  // W77E5x
};

class Winbond51Chip : public Mcs51PinChip {
 public:
  Winbond51Chip(const WinbondPart& part, bool onAdapter);

  const WinbondPart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  uint8_t config() const { return config_; }
  uint8_t seed(int i) const { return seeds_[size_t(i & 1)]; }
  int erases() const { return erases_; }

  std::vector<Memory> memories() override;
  // "lock": the configuration byte, whose bit 0 locks the part (0: locked).
  std::optional<Memory> protection() override {
    Memory m = memories().back();
    m.name = "lock";
    return m;
  }

 protected:
  void changed(Programmer& p) override;
  std::optional<uint8_t> readOut(Programmer& p) override;
  int eaRatingMv() const override { return 14500; }

 private:
  enum class Op : uint8_t { None, Read, Id, Program, Erase };
  Op mode() const;
  bool programState() const;
  int address() const;

  WinbondPart part_;
  std::vector<uint8_t> memory_;
  uint8_t config_ = 0xFF;
  std::array<uint8_t, 2> seeds_{0xFF, 0xFF};
  bool pulse_ = false;
  uint64_t pulseStart_ = 0;
  Op pulseOp_ = Op::None;
  int pulseAddress_ = 0;
  uint8_t pulseData_ = 0xFF;
  int pulseVppMv_ = 0;
  int erases_ = 0;
};

inline constexpr WinbondPart kW78e58Part{.name = "W78E58", .size = 0x8000, .id = {0xDA, 0x58}};
inline constexpr WinbondPart kW78e516bPart{.name = "W78E516B", .size = 0xFFFF, .id = {0xDA, 0x16}};
inline constexpr WinbondPart kW77e58Part{.name = "W77E58", .size = 0x8000, .id = {0xDA, 0x78}, .seeds = true};

}  // namespace sim
