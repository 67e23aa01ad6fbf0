#pragma once
// Firmware hubs behind the hub image (sim/HubImage.h), at the bus of their
// address/address-multiplexed programming interface, from the public
// datasheets of the parts:
//
//   82802AB, 82802AC  Intel 82802AB/AC Firmware Hub (290658): 512 KB / 1 MB
//                     in 64 KB blocks; ID 89h / ADh, ACh. Intel command set:
//                     FFh read array, 90h identifier, 70h status, 50h clear
//                     status, 40h or 10h byte program, 20h + D0h block erase
//                     (another confirm: the sequence error, status bits 4
//                     and 5); status bit 7 ready, 5 erase error, 4 program
//                     error, 3 VPP low. VPP 3.0-3.6 V or 11.4-12.6 V to
//                     program or erase (below 1.5 V: VPP low), at most 13 V.
//   AT49LL040         Atmel's firmware hub, the Intel command set on its
//                     block list (64 KB blocks, then 16, 8, 8 and 32 KB);
//                     its device-list rows erase the boot area with 21h +
//                     D0h, which the model takes as the erase set-up too
//                     (the part's datasheet was not in the sources found;
//                     its device code is not known here and reads 00h).
//   SST49LF008A,      SST49LF008A (S71161 / DS25085) and SST49LF003A: JEDEC
//   SST49LF003A       unlock AAh / 55h at 5555h / 2AAAh (A14-A0), A0h byte
//                     program, 80h/AAh/55h then 30h at a 4 KB sector, 50h at
//                     a 64 KB block, 10h chip erase; 90h ID (BFh / 5Ah, 1Bh),
//                     F0h exit; Data# polling and toggle bit while busy.
//                     The 003A holds 384 KB at offsets 20000h-7FFFFh.
//
// Supplies 3.0-3.6 V, Vcc at most 4.0 V. Times (typical / maximum): Intel
// byte 10 us / 200 us and block erase 1 s / 5 s (the datasheet's maxima were
// not in the sources found: these bounds are the family's usual); SST byte
// 14 us / 20 us, sector and block erase 18 ms / 25 ms, chip erase 70 ms /
// 100 ms. Writes while busy are ignored and logged, Vcc lost while busy is
// logged. Plain C++, no Qt.
#include <cstdint>
#include <vector>

#include "sim/PackageChip.h"

namespace sim {

struct HubPart {
  const char* name;
  uint32_t first, end;  // the array's offsets [first, end) in the chip's address map
  bool sst;             // SST command set (else Intel)
  uint8_t manufacturer, device;
  std::vector<uint32_t> blocks;  // erase blocks (offsets, ascending; Intel parts)
};

class HubFlash : public PackageChip {
 public:
  explicit HubFlash(const HubPart& part);

  const HubPart& part() const { return part_; }
  uint64_t programNs, blockEraseNs, sectorEraseNs, chipEraseNs;
  int erases() const { return erases_; }
  // The erases begun, by what they cover (the Intel block erases count as
  // blocks): what a test tells the SST chip erase from 64 KB block erases by.
  struct EraseCounts {
    int sectors = 0, blocks = 0, chips = 0;
  };
  const EraseCounts& eraseCounts() const { return eraseCounts_; }
  // Erases that end with the erase-error status (Intel command set).
  int failingErases = 0;

 protected:
  uint16_t busRead(Programmer& p, uint32_t address, int width) override;
  void busWrite(Programmer& p, uint32_t address, uint16_t data, int width) override;
  void busReset(Programmer& p) override;
  uint64_t busyRemainingNs(Programmer& p) override;
  void advance(Programmer& p) override;
  void powerChanged(Programmer& p, bool on) override;

 private:
  void writeIntel(Programmer& p, uint32_t address, uint8_t data);
  void writeSst(Programmer& p, uint32_t address, uint8_t data);
  void begin(Programmer& p, uint64_t ns, const char* what, uint32_t eraseFirst = 0, uint32_t eraseEnd = 0);
  void finish();
  bool inArray(uint32_t a) const { return a >= part_.first && a < part_.end; }
  size_t blockOf(uint32_t a) const;

  HubPart part_;
  enum class Mode { Array, Identifier, Status } mode_ = Mode::Array;
  enum class Pending { None, Program, Erase } pending_ = Pending::None;
  int sstState_ = 0;  // position in the JEDEC unlock sequences
  bool sstId_ = false, sstProgram_ = false;
  uint8_t status_ = 0x80;
  bool busy_ = false, erasing_ = false, toggle_ = false;
  uint8_t busyData_ = 0xFF;
  uint64_t busyUntil_ = 0;
  uint32_t eraseFirst_ = 0, eraseEnd_ = 0;
  int erases_ = 0;
  EraseCounts eraseCounts_;
};

}  // namespace sim
