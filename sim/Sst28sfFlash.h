#pragma once
// The SST28SF040A SuperFlash EEPROM (512K x 8, 5 V only, 32 pins with pin
// 1 in socket pin 5), from its public datasheet:
//
// - software data protection: protected at power-up; seven read cycles
//   at 1823h, 1820h, 1822h, 0418h, 041Bh, 0419h and 041Ah (A12..A0) lift
//   it, the same six and 040Ah set it again. A read cycle is CE# taken low
//   with OE# low and WE# high. While protected every write command is
//   ignored.
// - write cycles: WE# rising with CE# low and OE# high. Commands: 10h then
//   the data at its address: byte program (35 us); 20h then D0h at an
//   address of the sector: sector erase, 256 bytes (2 ms); 30h 30h: chip
//   erase (20 ms); 90h: read ID (BFh at 0, 04h at 1); FFh: reset. The ID
//   also with 11.4 V to 12.6 V on A9.
// - while a program or erase runs: reads give Data# polling (DQ7 the
//   complement of the programmed bit 7, 0 while erasing) and DQ6 toggling;
//   writes are ignored (and logged), as is Vcc removed.
// - a chip that never finishes: setNeverFinishes.
// Ratings: A9 14 V, every other pin 7 V.
#include <cstdint>

#include "sim/ByteWideChip.h"

namespace sim {

class Sst28sfFlash : public ByteWideChip {
 public:
  Sst28sfFlash();

  static constexpr uint8_t kManufacturer = 0xBF, kDevice = 0x04;
  static constexpr uint32_t kSectorSize = 256;

  uint64_t programNs = 35000, sectorEraseNs = 2000000, chipEraseNs = 20000000;

  bool isProtected() const { return protected_; }
  int programs() const { return programs_; }
  int sectorErases() const { return sectorErases_; }
  int chipErases() const { return chipErases_; }
  int writesWhileProtected() const { return writesWhileProtected_; }

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;
  void advance(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

 private:
  enum class Mode { Read, Identifier, ProgramSetup, SectorSetup, ChipSetup };
  enum class Busy { None, Program, SectorErase, ChipErase };
  void readCycle(uint32_t address);
  void write(Programmer& p, uint32_t address, uint8_t data);
  void start(Programmer& p, Busy kind, uint64_t ns, const char* what);

  Mode mode_ = Mode::Read;
  Busy busy_ = Busy::None;
  bool protected_ = true;
  int sequence_ = 0;  // read cycles of the protection sequence matched so far
  uint32_t target_ = 0;
  uint8_t data_ = 0xFF;
  bool toggle_ = false;
  int programs_ = 0, sectorErases_ = 0, chipErases_ = 0, writesWhileProtected_ = 0;
};

}  // namespace sim
