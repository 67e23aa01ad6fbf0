#pragma once
// Holtek HT48R OTP, CR80P and Sonix SN8P16xx/17xx OTP microcontrollers in
// the socket (chip models on the OTP word array, sim/OtpWordChip.h; the
// catalogue knows each part by name, with the window rows that program
// it), and the FPGA images that reach them ("HoltekStd.bit",
// "Holtek2.bit", "cr80px00.bit", "sn8p1602.bit", "sn8p1702.bit",
// "sn8p1702a.bit", "sn8p1602pin20.bit", "sn8p1604.bit").
//
// Where the figures come from: the program sizes from the parts' public
// datasheets (Holtek HT48R05A-1/06A-1/08A-1 rev. 1.51: 512, 1K and 2K
// words of 14 bits; HT48RA0-3 rev. 1.10: 1K x 14; Sonix SN8P1600 series
// manual rev. 1.94: SN8P1602 1K x 16, SN8P1604 4K x 16; SN8P1702/1702A
// 1K x 16); the CR80P sizes (1K, 2K, 1K words of 14 bits) as the parts are
// sold. None of these makers publishes a programming guide: the
// entries, the nibble and half-word frames, the row codes and the places of
// the programming pins on the socket are this simulator's own, taken from
// what the program sends — tests that rest on them say so. Every part
// programs only with Vpp of 12-12.5 V on its Vpp pin and VDD on.
//
// Each image drives its lines onto socket pins and its data port onto the
// data pins while its direction line says "write"; a sample reads the data
// pins back (bit k = data pin k, the bits above the port's width 0):
//   HoltekStd.bit  lines 1-3 on sockets 3, 4, 5; port 0 low nibble on 6,
//                  10, 33, 36 (driven while line 3 is low).
//   Holtek2.bit    lines 1-3 on 3, 4, 11; port 0 low nibble on 34-37.
//   cr80px00.bit   lines 1-11 on 12, 9, 13, 15, 26, 27, 28, 29, -, 11, 14;
//                  port 0 on 17-23, port 1 on 16, 25, 30-34 (each driven
//                  while line 1 is low, once written); sample 1 port 0,
//                  sample 2 port 1.
//   sn8p1602.bit   lines 1, 3, 5, 7, 8, 9 on 12, 13, 14, 17, 18, 19; port 0
//                  on 20-23, 26-29 (driven while line 1 is low).
//   sn8p1702.bit   lines on 12, 13, 14, 15, 17, 18; port 0 on 19, 20, 22,
//                  23, 25-28.
//   sn8p1702a.bit  lines on 12, 14, 15, 17, 18, 19; port 0 on 20, 22, 23,
//                  25-29.
//   sn8p1602pin20.bit lines on 11, 12, 13, 15, 17, 18; port 0 on 19-23,
//                  26-28.
//   sn8p1604.bit   lines on 7, 11, 12, 13, 14, 15; port 0 on 17-23, 25.
// The chips sit on those pins (with their VDD, VSS and Vpp pins at the
// window row's supply pins).
//
// The chips' frames (the simulator's own, see above):
// - Holtek (blank 0, programming sets bits; ROM plus 16 OPTION words, the
//   security bit in OPTION word 0 bit 0, ID ADh): programming mode when Vpp
//   rises with VDD on. With line 3 low every rise of line 1 takes the data
//   nibble: first the address (four nibbles, five for parts above 16K
//   words, lowest first; space 0 ROM, 2 OPTION in the bits above the
//   address), then word nibbles; the fourth programs the word (its strobe
//   at least 40 us). With line 3 high the chip drives the nibbles of the
//   word at the address while line 1 is low, lowest first; every fourth
//   strobe steps the address. Before an address the chip gives its ID, one
//   bit per strobe on data bit 0. Addresses beyond a space read 0.
// - CR80P (14-bit words, blank 3FFFh): the data pins with line B high give
//   the row when Vpp rises (0 program, 1 identification row, 2 option, 5
//   security); two clocks (falls of the clock line) before word 0 (the
//   CR80P110 has two leading words more), four per word. Line 1 high and
//   line D low read: the chip drives bits 0-6 while line C is low, bits
//   7-13 while it is high. Line E pulsed low while D is high programs the
//   half selected by C with the data pins (at least 10 us).
// - Sonix OTP (16-bit words, blank FFFFh): programming mode when Vpp rises
//   with VDD on. Line 1 high reads: the chip drives its byte while line 8
//   is low; line 7 rising steps the address. Half-select parts: line 3
//   selects the byte (low first byte, high second), line 3 falling latches
//   the data port as the first byte and rising as the second, line 9 pulsed
//   low (at least 40 us) programs the word. Byte-mode parts: the two bytes
//   of a word at two addresses, line 9 programs the byte at the address.
// Plain C++.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/OtpWordChip.h"

namespace sim {

enum class OtpBus { Holtek, Cr80, SonixOtp };

// An image's socket pins.
struct LinePortImagePins {
  const char* image;
  std::array<int, 12> line;                // line[n]: socket pin of line n (0: none)
  std::array<std::array<int, 8>, 2> port;  // port k bit j
  int portBits;
  int directionLine;                       // the ports drive while it is low
};
const std::vector<LinePortImagePins>& LinePortImages();
const LinePortImagePins* FindLinePortImage(std::string_view image);

struct OtpMcuPart {
  OtpBus bus = OtpBus::Holtek;
  OtpPart otp;
  const char* image = "";
  int vdd = 0, vss = 0, vpp = 0;  // socket pins
  // The image lines of the chip's roles: Holtek strobe, mode 2, mode 3;
  // CR80P line 1, A, B, C, D, E, clock; Sonix line 1, 3, 5, 7, 8, 9.
  std::vector<int> roleLines = {};
  int port = 0;              // the image port on its data pins
  bool leadingWords = false; // CR80P110: two words before word 0
  bool byteMode = false;     // Sonix OTP: one byte per address
  std::vector<int> contacts = {}; // socket pins the package touches besides its own (the row's contact mask)
  std::vector<std::string> listings;
};
const std::vector<OtpMcuPart>& OtpMcuParts();

class OtpMcuChip : public OtpWordChip {
 public:
  explicit OtpMcuChip(const OtpMcuPart& part);
  const OtpMcuPart& mcuPart() const { return part_; }
  static constexpr uint8_t kHoltekId = 0xAD;
  // "program", "config" where the part has one, and the CR80P's
  // identification row "idrow" (its six words of the configuration space).
  std::vector<Memory> memories() override;
  // The security: the Holtek's OPTION word 0 bit 0, the CR80P's security
  // row (its first word); none on the Sonix OTP parts (their protection is
  // an option bit of the program's last word).
  std::optional<Memory> protection() override;
  // The CR80P's option (its two words, NOT option and option); none on the
  // CR80P110, which has no option. Other parts: the configuration space.
  std::optional<Memory> configuration() override;
  // Knob: a short from the n-th entry into programming mode on (the
  // programmer reports over-current while VDD is on).
  void setShortFromEntry(int n) { shortFromEntry_ = n; }

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  // A read outside the space reads nothing there (readAt()).
  void sampled(Programmer& p, int chipPin) override {
    if (inSpace()) readWhenSampled(p, chipPin);
  }
  void enabledOutputs(Programmer& p, PinSet& out) override;

  int role(int k) const { return roleChipPin_[size_t(k)]; }
  int lv(Programmer& p, int chipPin) const { return high(p, chipPin) ? 1 : 0; }
  uint32_t data(Programmer& p) const;
  void entered();
  void clocks(int n, uint64_t t) {
    for (int i = 0; i < n; ++i) clock(t);
  }
  bool inSpace() const;
  uint32_t readAt() const;
  void holtekEdge(Programmer& p, int pin, int now, uint64_t t);
  void cr80Edge(Programmer& p, int pin, int now, uint64_t t);
  void sonixEdge(Programmer& p, int pin, int now, uint64_t t);
  int holtekOutput(Programmer& p, int bit);

  const OtpMcuPart& part_;
  int vdd_ = 0, vss_ = 0, vpp_ = 0;
  std::vector<int> roleChipPin_;
  std::vector<int> dataChipPin_;
  std::vector<int> levels_;
  uint64_t fellNs_ = 0;
  // Holtek.
  int addrNibbles_ = 0;
  uint32_t addr_ = 0;
  bool addressed_ = false;
  int wordNibbles_ = 0;
  uint32_t latch_ = 0;
  int readNibble_ = 0;
  int idBit_ = 0;
  int address_ = 0;  // the word address the chip stands at (Holtek, Sonix halves)
  // CR80P / Sonix.
  int row_ = 0;
  uint32_t low_ = 0xFF, high_ = 0xFF;
  int shortFromEntry_ = 0;
};

}  // namespace sim
