#pragma once
// A simulated Philips LPC900 flash microcontroller in its in-circuit
// programming (ICP) mode, after the P89LPC932A1 user manual (UM10109):
// the flash controller's registers FMCON (command on write; status on read:
// BUSY bit 7, HVA 3, HVE 2, SV 1, OI 0), FMADRL, FMADRH and FMDATA; the
// FMCON commands 00h (clear the page register and load it through FMDATA
// from FMADRL up), 48h (program the loaded bytes of the addressed page),
// 72h (global erase: code memory and security bytes), 6Ch (configuration
// access through FMADRL/FMDATA); a 64-byte page register (16 bytes on the
// LPC901 and its 14-pin relatives); the erased state 00h; the
// configuration block UCFG1 00h, UCFG2 01h, boot vector 02h, status byte
// 03h, SEC0..SEC7 08h..0Fh, identification 10h..12h (read only).
// Security (the manual's "Security bits", the sector security bits and
// the table of their effects): each sector's SEC byte has MOVCDIS (bit 0),
// SPEDIS (bit 1) and EDIS (bit 2); a program command into a sector with
// SPEDIS or EDIS set is aborted with SV and leaves the memory unchanged;
// the global erase is allowed and clears the code memory with the
// security bytes; a MOVC of a byte in a MOVCDIS sector returns invalid
// data.
// Busy times: 4 ms for a page or a configuration byte (erase and program),
// 50 ms for the global erase, 0.2 ms for a CRC.
//
// What the manual leaves open is this simulator's own and is derived from
// the windows' frames: the entry (Vdd up with RST low, then at least three
// RST pulses, RST left high); the two-wire frame on PCL/PDA (a register
// byte, register number << 1 with bit 0 set for a read, then a data byte,
// each least significant bit first, PDA taken at each PCL rising edge; on a
// read the chip drives the data byte, each bit from a PCL falling edge, the
// first from the one after the register byte's last rising edge, and lets
// go of PDA at the data byte's last rising edge);
// FMDATA also as register 2; command 80h (code bytes from FMADRH:FMADRL
// through FMDATA reads, the address advancing) and 19h/1Ah (a CRC-32 of the
// code memory, initial value 0, read as four FMDATA bytes low first);
// FMADRL advancing after each configuration read; the 80h read of a byte
// in a MOVCDIS sector gives invalid data as a MOVC of it would (here the
// byte complemented). The LPC901 framing's F0h
// status is derived too: sim/images/Lpc900Images.cpp.
//
// The reset (the P89LPC922 and P89LPC932A1 data: P1.5/RST is the
// active-low reset input or, with UCFG1's RPE (bit 6) 0, a digital input;
// "During a power-up sequence, the RPE selection is overridden and this pin
// will always function as a reset input. An external circuit connected to
// this pin should not hold this pin LOW during a power-on sequence as this
// will keep the device in reset."): RPE is taken from UCFG1 at power-up.
// From power-up RST holds the part in reset while it is low; the entry's
// pulses come within that power-on sequence (the ISP entry the manuals give
// likewise: "powering up the device with the reset pin initially held low
// ... followed by ... properly timed low-going pulses"), each high shorter
// than the part needs to start. The power-on sequence is over once the
// part has left reset (RST high at power-up, or released for longer than a
// pulse): from then no entry follows until the next power-up, and with RPE
// 0 the part runs, on its internal RC oscillator, whatever RST does, until
// Vdd goes; with RPE 1 it runs while RST is high. The ICP mode, once
// entered, lasts until Vdd goes. Vdd 2.4-3.6 V (absolute maximum 4.6 V).
// Violations: Vdd above 3.6 V, a
// command or data while the controller is busy, the supply off while it is
// busy (the operation is lost). Plain C++, no Qt.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

struct LpcPart {
  const char* name = "";
  int codeBytes = 0;
  int pageBytes = 64;
  int sectorBytes = 1024;
  std::array<uint8_t, 3> id{};  // configuration bytes 10h..12h
  // The package as the window seats it: pins, first socket row, and the
  // chip pins of VSS, VDD, RST, PCL and PDA.
  int pins = 28, firstRow = 4;
  int vss = 0, vdd = 0, rst = 0, pcl = 0, pda = 0;
};
// The socket pins the images drive for RST, PCL and PDA.
struct LpcImagePins {
  int rst = 0, pcl = 0, pda = 0;
};
inline constexpr LpcImagePins kLpc932ImagePins{9, 33, 34};   // "p89lpc932.bit", "rs232phi92x.bit"
inline constexpr LpcImagePins kLpc901ImagePins{20, 21, 22};  // "lpc901.bit" (the 8-pin package)
inline constexpr LpcImagePins kLpc910ImagePins{9, 33, 34};   // "lpc910.bit" (14 and 16 pins)

inline constexpr LpcPart kLpc932a1Part{"P89LPC932A1", 0x2000, 64, 1024, {0x15, 0xDD, 0x0B}, 28, 4, 7, 21, 6, 24, 25};
inline constexpr LpcPart kLpc922Part{"P89LPC922", 0x2000, 64, 1024, {0x15, 0xDD, 0x17}, 20, 6, 5, 15, 4, 18, 19};
inline constexpr LpcPart kLpc901Part{"P89LPC901", 0x0400, 16, 256, {0x15, 0xDD, 0x21}, 8, 17, 8, 1, 4, 5, 6};
inline constexpr LpcPart kLpc9103Part{"P89LPC9103", 0x0400, 16, 256, {0x15, 0xDD, 0x33}, 14, 7, 4, 10, 3, 13, 14};

class Lpc900Chip : public ChipModel {
 public:
  explicit Lpc900Chip(const LpcPart& part);
  const LpcPart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return code_; }
  std::array<uint8_t, 19>& config() { return config_; }
  bool inIcp() const { return icp_; }
  int pagesProgrammed() const { return pages_; }
  int erases() const { return erases_; }
  // "code", "config".
  std::vector<Memory> memories() override;
  // The configuration bytes the part's row of the configuration table names
  // (UCFG1, BOOTVEC, BOOTSTAT, SECn), in its order; each reads as the row
  // says (its reserved bits as the part keeps them), as the flash
  // controller's configuration read gives it.
  std::optional<Memory> configuration() override;
  // The SEC bytes of the part's sectors (SEC0.., one a sector).
  std::optional<Memory> protection() override;
  static constexpr uint8_t kMovcdis = 0x01, kSpedis = 0x02, kEdis = 0x04;

  static constexpr int kFmcon = 7, kFmadrl = 4, kFmadrh = 5, kFmdata = 6, kFmdataAlias = 2;

 private:
  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override { return 5500; }
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;

  void power(Programmer& p);
  void clockEdge(Programmer& p);
  uint8_t readRegister(Programmer& p, int reg);
  void writeRegister(Programmer& p, int reg, uint8_t value);
  void command(Programmer& p, uint8_t c);
  void busyFor(Programmer& p, uint64_t ns, int op);
  bool busy() const { return pendingOp_ != 0; }
  int address() const { return adrH_ << 8 | adrL_; }
  // Configuration byte `a` as a read gives it.
  uint8_t configRead(size_t a) const;
  int sectors() const { return std::min(8, (part_.codeBytes + part_.sectorBytes - 1) / part_.sectorBytes); }
  // The security bits `bits` of the sector holding code address `a`.
  bool secured(int a, uint8_t bits) const;

  LpcPart part_;
  std::vector<uint8_t> code_;
  std::array<uint8_t, 19> config_{};
  std::vector<uint8_t> pageReg_;
  std::vector<bool> loaded_;
  bool powered_ = false, icp_ = false, rstHigh_ = false, pclHigh_ = false;
  int rstPulses_ = 0;
  // The power-on sequence (see above): RPE as UCFG1 gave it at power-up,
  // RST high at power-up, the sequence over, the last RST rise.
  bool rpe_ = false, highAtPowerUp_ = false, powerOnOver_ = false;
  uint64_t rstRiseNs_ = 0;
  // Whether the power-on sequence is over by now: over already, or RST
  // high outside the ICP mode for as long as the part needs to start.
  bool powerOnOver(Programmer& p) const;
  static constexpr uint8_t kRpe = 0x40;  // UCFG1
  // The frame in hand.
  int bits_ = 0;
  uint8_t reg_ = 0, data_ = 0, out_ = 0;
  bool reading_ = false;
  int driven_ = -1;  // the data bit on PDA, -1 while the chip lets go of it
  // The flash controller.
  uint8_t fmcon_ = 0;  // the command in force
  uint8_t flags_ = 0;  // HVA, HVE, SV, OI
  uint8_t adrL_ = 0, adrH_ = 0;
  int pendingOp_ = 0;  // 0 idle, else the command byte + 0x100 (or a configuration write)
  uint64_t busyUntil_ = 0;
  int pendingPage_ = 0, pendingConfigAddress_ = 0;
  uint8_t pendingConfigValue_ = 0;
  std::array<uint8_t, 4> crc_{};
  int crcIndex_ = 0;
  int pages_ = 0, erases_ = 0;
};

}  // namespace sim
