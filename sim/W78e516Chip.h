#pragma once
// Simulated Winbond flash 8051 parts with a 4 KB loader ROM (LDROM) beside
// the application ROM (APROM): W78E58B (32 KB), W78E516B (64 KB), W77E532
// (128 KB). Their public datasheets give the memories, the LDROM and the
// 4.5-5.5 V supply but not the parallel programming mode, so the mode is
// derived from what the window that programs them does (said so in its
// tests):
// - the programming state is entered by a reset pulse on RST (pin 9) whose
//   falling edge finds PSEN, ALE/PROG and EA low and P2.6, P2.7 high with
//   Vcc on; it ends when Vcc goes off or RST goes high again;
// - P3.0-P3.3 (pins 10-13) choose the operation, P3.4 (pin 14) is its
//   strobe (active low), P3.6 (pin 16) selects the LDROM (or, at FFFFh,
//   the configuration byte), A0-A7 on P1, A8-A15 on P2, A16 on P3.7;
// - 0000 read: while P3.4 is low the byte at the address is on P0, from
//   3.0 V Vcc on; FFh everywhere once configuration bit 0 (lock) is clear;
//   the LDROM lies right after the APROM in the address space (A16 and up
//   beyond the pins wrap);
// - 1101 / 0011: the two identification bytes at address 0;
// - 1000 program: a P3.4 low pulse of at least 2 us at 4.5-5.5 V programs
//   the byte on P0 into the APROM or LDROM with 4.5-5.5 V on EA/Vpp, or
//   into the configuration byte (P3.6 high, address FFFFh);
// - 0110 erase: P3.4 low for at least 20 ms at 4.5-5.5 V erases APROM,
//   LDROM and configuration byte (the supplies may go off while it is
//   low).
#include <array>
#include <cstdint>
#include <vector>

#include "sim/Mcs51PinChip.h"

namespace sim {

struct LdromPart {
  const char* name = "";  // catalogue name
  int aprom = 0;          // APROM bytes
  std::array<uint8_t, 2> id{0xDA, 0xFF};
};

class W78e516Chip : public Mcs51PinChip {
 public:
  static constexpr int kLdromBytes = 0x1000;

  W78e516Chip(const LdromPart& part, bool onAdapter);

  const LdromPart& part() const { return part_; }
  std::vector<uint8_t>& aprom() { return aprom_; }
  std::vector<uint8_t>& ldrom() { return ldrom_; }
  uint8_t config() const { return config_; }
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

 private:
  enum class Op : uint8_t { None, Read, Id0, Id1, Program, Erase };
  Op mode() const;
  int address() const;
  // The LDROM cell of an address with P3.6 high (-1: none).
  int ldromIndex(int a) const;
  void program(Programmer& p, uint64_t now);
  void finishErase(Programmer& p, uint64_t now);

  LdromPart part_;
  std::vector<uint8_t> aprom_;
  std::vector<uint8_t> ldrom_;
  uint8_t config_ = 0xFF;
  bool programState_ = false;
  bool pulse_ = false;
  uint64_t pulseStart_ = 0;
  int pulseAddress_ = 0;
  uint8_t pulseData_ = 0xFF;
  bool pulseLdrom_ = false;
  int pulseEaMv_ = 0;
  bool erasing_ = false;
  uint64_t eraseStart_ = 0;
  int erases_ = 0;
};

inline constexpr LdromPart kW78e58bPart{.name = "W78E58B", .aprom = 0x8000, .id = {0xDA, 0x58}};
// The W78E516B as the W78E516 window programs it (the catalogue's
// "W78E516B" is the same part as the W78E5x window programs it).
inline constexpr LdromPart kW78e516bLdromPart{.name = "W78E516B-LDROM", .aprom = 0x10000, .id = {0xDA, 0x16}};
inline constexpr LdromPart kW77e532Part{.name = "W77E532", .aprom = 0x20000, .id = {0xDA, 0x32}};

}  // namespace sim
