#pragma once
// The CR80P row/pulse driver and the CR80P window's engine (TCr80px00x).
//
// The chip is driven through the image's lines A-E and a clock line (their
// numbers per row), line 1 (high: the chip drives the data port) and a
// 7-bit data port read back by the row's sample group. A row code on the
// port when Vpp rises chooses what the chip shows: 0 program memory, 1 the
// identification row, 2 the option, 5 security. Words are 14 bits, sent
// and read as two 7-bit halves (line C low: bits 0-6, high: bits 7-13);
// four clocks step to the next word. The CR80P110 has two words before
// word 0.
//
// Operations: Read, Blank, Write (one to three program pulses per half
// word by "Speed"; the buffer's high bytes masked to six bits in place),
// Verify (at the "VeriyVolt" level: 3.3 V for "校对电压4.5V" and
// "校对电压3.3V", 2.5 V for "校对电压2.5V"), WriteConfig (the option of
// the three radio groups, NOT option then option), Protect (security),
// kOtpRowOp (ID 20h 03h, the buffer checksum, the write-protect mark; the
// row read back from a new entry, as "器件信息" reads it, every word
// written compared, or the operation fails) and
// ReadConfig ("器件信息"). Read, Blank, Write and Verify enter the
// security row first: a security word with any bit programmed away from
// blank is a secured part, refused (family::kChipProtectedText) before a
// program word is read or written. The CR80P110 has no option and no
// identification row: those two do nothing for it. Every word written, the
// option, security and identification-row words too, gets the pulses
// "Speed" chooses: a word that takes from fewer pulses than the user asked
// for would pass its read-back unnoticed. Every entry
// checks the supply current once Vpp is on. Plain C++.
#include "families/common/Engine.h"
#include "families/mcu_other/ImageLinesOff.h"
#include "families/mcu_other/OtpMcuRows.h"
#include "link/Link.h"

namespace mcu_other {

inline constexpr family::OpId kOtpRowOp = family::op::kFamilyOps + 4;
// Options (the controls' names).
inline constexpr const char* kCr80Wdt = "RadioGroup1";
inline constexpr const char* kCr80Osc = "RadioGroup2";
inline constexpr const char* kCr80Start = "RadioGroup3";
inline constexpr const char* kCr80Speed = "Speed";
inline constexpr const char* kCr80VerifyVolt = "VeriyVolt";
inline constexpr const char* kCr80Protect = "ProtectBox1";
inline constexpr const char* kCr80Sum = "Edit2";

// The option word of the three radio groups (the defaults give 3Fh).
unsigned Cr80Option(const family::Options& options);
// The verify level of a VeriyVolt item (mV).
int Cr80VerifyMv(int item);

class Cr80Bus {
 public:
  // Every supply rise checks the current through `services` (family::RaiseVcc).
  Cr80Bus(lnk::Link& link, family::Services& services, const Cr80Row& row) : l_(link), s_(services), r_(row) {}
  void Line(int n, bool high) { high ? l_.FpgaLineSet(n) : l_.FpgaLineClear(n); }
  void Clock(int n);
  // Vcc on with the entry's lines.
  void Entry();
  void SelectRowAndVpp(int code);
  void Pulses(int count);
  void WriteWord(uint16_t w, int pulses);
  // Two samples into the reply: bits 0-6, bits 7-13.
  void ReadWord();
  // Line 1 high, line D low: the chip drives the port.
  void ReadState() {
    Line(1, true);
    Line(r_.LineD, false);
  }
  void Off() { ImageLinesOff(l_, {r_.Port}, true); }

 private:
  lnk::Link& l_;
  family::Services& s_;
  const Cr80Row& r_;
};

class Cr80Engine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
};

}  // namespace mcu_other
