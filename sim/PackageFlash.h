#pragma once
// JEDEC command-set flash behind a package image (sim/PackageImage.h), at
// bus level, from the public datasheets of its parts:
//
//   AM29LV160DT  Am29LV160D (publication 22358), top boot: 2 MB as 1 M x 16
//                or 2 M x 8 (BYTE#), sectors 31 x 64 KB, 32, 8, 8, 16 KB;
//                ID 01h / 22C4h (byte mode C4h); 2.7-3.6 V, Vcc at most
//                4.0 V, RESET# (the 12 V pin) at most 12.5 V; byte 9 us /
//                300 us, word 11 us / 360 us, sector erase 0.7 s / 15 s,
//                chip erase 25 s typical (35 sectors of at most 15 s).
//   AM29LV400BT  Am29LV400B, top boot: 512 KB in sectors 7 x 64 KB, 32, 8,
//                8, 16 KB; ID 01h / 22B9h (B9h); the Am29LV160D's supply
//                and times per sector, chip erase 11 s typical.
//   AM29F080B    Am29F080B: 1 MB x 8 only, 16 x 64 KB sectors; ID 01h / D5h;
//                4.5-5.5 V, Vcc at most 7.0 V, RESET# at most 12.5 V; byte
//                7 us / 300 us, sector 1 s / 8 s, chip erase 16 s / 128 s.
//   MX29F1610A   MXIC MX29F1610A (PM0506): 2 MB, x16 or x8, 16 sectors of
//                128 KB; page program of 128 bytes (64 words) 0.9 ms
//                typical, sector erase 1.3 s typical; 4.5-5.5 V. Its
//                maxima (page 3 ms, sector 10 s), the byte-load time-out
//                (200 us) and the device code F1h are not in the public
//                sources found and are taken as stated here.
//
// Commands (unlock AAh / 55h at word addresses 555h / 2AAh, or AAAh / 555h
// in byte mode; only A10..A0 of the word address are decoded, so 5555h /
// 2AAAh unlock as well): A0h program (bits only go 1 -> 0; a 0 to 1 sets
// DQ5 and keeps the chip busy until F0h), on the page part A0h opens a page
// load of up to 128 bytes (64 words in word mode, each word both its bytes)
// that programs when the page is full or no byte came for the load time-out; 80h/AAh/55h then 10h chip erase or 30h at a
// sector; 90h autoselect (manufacturer, device, sector protection at 0, 1,
// 2); F0h read mode. Busy: reads give the status (DQ7 inverted data or 0 in
// an erase, DQ6 toggling, DQ5 the failure); writes while busy are ignored
// and logged; Vcc lost while busy abandons the operation (logged).
// Protected sectors are neither programmed nor erased unless RESET# is at
// 11.5-12.5 V (temporary unprotect). A chip that never finishes stays busy.
// Plain C++, no Qt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/PackageChip.h"

namespace sim {

struct PackageFlashPart {
  const char* name;
  uint32_t bytes;
  bool wordMode;  // x16/x8 part (BYTE# decides); false: x8 only
  uint8_t manufacturer;
  uint16_t device;  // the word-mode code (x8 parts: the byte)
  std::vector<uint32_t> sectors;  // byte offsets, ascending
  SupplyRating rating;
  uint64_t programTypNs, programMaxNs;  // one byte or word (a page on the page part)
  uint64_t sectorEraseTypNs, sectorEraseMaxNs, chipEraseTypNs, chipEraseMaxNs;
  int pageBytes = 0;  // page program part: bytes per page
};

class PackageFlash : public PackageChip {
 public:
  PackageFlash(const PackageFlashPart& part, const PackagePins& pins);

  const PackageFlashPart& part() const { return part_; }
  // The delays this chip takes (the typical ones at first).
  uint64_t programNs, chipEraseNs, sectorEraseNs;
  std::vector<bool> protectedSectors;
  size_t sectorOf(uint32_t byteAddress) const;
  // The sectors' protection (1: protected) as the chip's protection.
  std::optional<Memory> protection() override;

  int chipErases() const { return chipErases_; }
  int programs() const { return programs_; }
  int commandWrites() const { return commandWrites_; }
  static constexpr uint64_t kPageLoadTimeoutNs = 200000;

 protected:
  uint16_t busRead(Programmer& p, uint32_t address, int width) override;
  void busWrite(Programmer& p, uint32_t address, uint16_t data, int width) override;
  uint64_t busyRemainingNs(Programmer& p) override;
  void advance(Programmer& p) override;
  void powerChanged(Programmer& p, bool on) override;

 private:
  enum class State { Read, Unlock1, Unlock2, ProgramSetup, PageLoad, Erase1, Erase2, Erase3 };
  uint32_t commandAddress(uint32_t address, int width) const;
  uint32_t byteAddress(uint32_t address, int width) const;
  bool unprotected(const Programmer& p) const;
  void program(Programmer& p, uint32_t byteAddress, uint16_t data, int width);
  // A byte (or a word: its two bytes) into the page load.
  void loadPage(uint32_t byteAddress, uint16_t data, int width);
  void startPage(Programmer& p);
  void startBusy(Programmer& p, uint64_t ns, const char* what);
  void finish();
  void reset();

  PackageFlashPart part_;
  State state_ = State::Read;
  bool autoselect_ = false;
  bool busy_ = false, erasing_ = false, failed_ = false;
  uint64_t busyUntil_ = 0;
  uint8_t busyData_ = 0xFF;
  std::vector<bool> eraseSectors_;
  bool toggle_ = false;
  // Page load.
  uint32_t pageBase_ = 0;
  std::vector<int> pageData_;  // -1: not loaded
  uint64_t lastLoadNs_ = 0;
  int chipErases_ = 0, programs_ = 0, commandWrites_ = 0;
};

}  // namespace sim
