#pragma once
// The package images of the large parallel memories ("tsop48p29.bit",
// "intel48tsop16.bit", "at27c4096dip40.bit", "mx1611sop44.bit" ... about
// 27 names): one model with a table per image name. What the images do is
// theirs; the stand-ins here fix it as follows.
//
// Address: registers 15h..17h hold a 24-bit address counted in bus units
// (words on the 16-bit images, bytes on the 8-bit ones). Block reads and
// program commands step it past every unit they move.
//
// Lines (FpgaLines): line 4 is the write strobe — its rising edge performs
// the write that was armed last: a stored cycle (FpgaLines := n x 16 + 7
// arms cycle n), the word or byte put on the bus by MemProgramWord (45h) or
// MemProgramByte (43h, on the page image), or a page byte written to port 3
// (the page image, which then steps the address). A strobe with nothing
// armed writes nothing. Line 6 chooses the command addresses (c1, c2):
// (555h, 2AAh) when set, (5555h, 2AAAh) when clear, unless the image fixes
// them. Lines 1, 2, 3 and 5 are the chip's read, enable and direction
// levels; the stand-in performs reads whatever they say, and a write cycle
// of the flash images strobed while line 1 is set and line 3 clear (the
// bus in read mode) is logged by the chip (in strict mode it misses it).
//
// Stored cycles: 1 AAh at c1, 2 55h at c2, 3 A0h at c1, 4 80h at c1, 5 10h
// at c1, 7 90h at c1; 0 and 6 write nothing.
//
// The 16-bit EPROM images (kind Eprom): line 2 also strobes (and is the
// program pulse on the rows whose program line it is); a word put on the
// bus by 45h becomes a program pulse as long as its strobe line stays low
// (measured in virtual time, for the chip to judge); 46h steps the address.
// FpgaLines := 19h arms the byte of port 0 as a command, 09h ends the
// command set-up; the command 90h turns on the signature mode of the 27C
// parts (the image holds A9 at the identifier level) until the Vcc pin goes
// off.
//
// Program commands of the flash images (42h word and 43h byte on the JEDEC
// images: the unlock cycles at c1/c2, A0h, the data; 47h word and 48h byte
// on the Intel images: 40h, the data) hold the image until the chip's ready
// line rises, at most 2 ms, then step the address. MemPulseWidth (44h) is
// kept and changes nothing here; MemProgramWait (40h) waits for the ready
// line as well.
//
// Reads: MemReadBlocks (41h) n sends n x 64 bytes, MemReadBlock1K (37h)
// 1,024 bytes, words low byte first; OpSample3 answers the low byte at the
// address (the status byte while the chip is busy).
//
// Every image is a base image (contact scan, information block). The chip
// behind it is the package chip in the socket (sim/PackageChip.h). Plain
// C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Fpga.h"

namespace sim {

class PackageChip;

enum class PackageKind {
  Jedec,  // JEDEC command-set flash (stored cycles, 42h / 43h)
  Intel,  // Intel command-set flash (command words, 47h / 48h)
  Eprom,  // 16-bit EPROMs (program pulses, 46h)
  Page,   // page-program flash in byte mode (43h puts a byte on the bus, port-3 page bytes)
};

struct PackageImageInfo {
  const char* name;  // "tsop48p29.bit"
  PackageKind kind;
  int width;  // 8 or 16: the chip's bus as the image drives it
  // Command addresses fixed by the image (0: chosen by line 6).
  uint32_t c1 = 0, c2 = 0;
};

// Every package image the stand-ins know.
const std::vector<PackageImageInfo>& PackageImages();
// The entry of an image name (case ignored), nullptr when it is none of them.
const PackageImageInfo* FindPackageImage(const std::string& name);

class PackageImage : public BaseImage {
 public:
  explicit PackageImage(const PackageImageInfo& info);

  int execute(Programmer& p, const Command& cmd) override;
  uint8_t sample(Programmer& p, int group) override;
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override;
  void writePort(Programmer& p, int port, uint8_t value) override;
  void loaded(Programmer& p) override;

  const PackageImageInfo& info() const { return info_; }
  uint32_t address() const { return address_; }
  int pulseWidthSetting() const { return pulseWidth_; }

  static constexpr uint64_t kReadyWaitLimitNs = 2000000;  // 2 ms

 private:
  enum class Armed { None, Cycle, Data, Command, PageByte };
  void strobe(Programmer& p, int line);
  void cycle(Programmer& p, int n);
  // One write cycle on the chip, checked against the bus mode the lines set.
  void write(Programmer& p, PackageChip& chip, uint32_t address, uint16_t data);
  void waitReady(Programmer& p, PackageChip& chip);
  void readBlock(Programmer& p, size_t bytes);
  std::pair<uint32_t, uint32_t> commandAddresses() const;

  PackageImageInfo info_;
  uint32_t address_ = 0;
  std::array<bool, 8> lines_{};
  std::array<uint64_t, 8> fellAt_{};
  Armed armed_ = Armed::None;
  int armedCycle_ = 0;
  uint16_t armedData_ = 0;
  uint64_t armedAt_ = 0;
  uint8_t port0_ = 0;
  int pulseWidth_ = 0;
};

}  // namespace sim
