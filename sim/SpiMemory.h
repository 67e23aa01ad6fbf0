#pragma once
// SPI serial EEPROMs and flash memories in the simulated socket, wire level
// (SPI mode 0: SI latched on the rising edge of SCK, SO changed on the
// falling edge, MSB first, every command begun by CS# falling), from the
// public datasheets of their parts:
//
//   AT25040     Atmel AT25010/020/040(A/B): 512 bytes, 8-byte pages, A8 in
//               bit 3 of the READ/WRITE opcode (0Bh/0Ah), self-timed write
//               5 ms at most, status RDY WEN BP0 BP1 (all ones while
//               busy), 1.8 V to 5.5 V; WP# low inhibits writes.
//   AT25256     Atmel AT25128/256(A/B): 32 KB, 64-byte pages, two address
//               bytes, write 5 ms at most, status with WPEN (bit 7): with
//               WPEN set and WP# low the status register and the protected
//               blocks refuse writes; 1.8 V to 5.5 V.
//   X5045       Xicor X5043/X5045: 512 bytes, 16-byte pages, A8 in the
//               opcode, write 10 ms at most, status WIP WEL BL0 BL1 WD0 WD1
//               (block lock as the AT25's quarters, watchdog time-out),
//               4.5 V to 5.5 V.
//   M25P05A     ST/Numonyx M25P05-A: 64 KB flash, 256-byte page program
//               (1.4 ms typical), bulk erase C7h (0.85 s typical), status
//               WIP WEL BP0 BP1 SRWD, 2.3 V to 3.6 V (Vcc rated 4 V).
//   AT25F512A   Atmel AT25F512A: 64 KB flash, 128-byte page program at
//               75 us a byte typical, chip erase 62h (two sectors at 1 s
//               typical), status RDY WEN BP WPEN, 2.7 V to 3.6 V.
//   SST25VF040B SST/Microchip SST25VF040B: 512 KB flash, byte program 02h
//               (7 us typical, 10 us at most), chip erase 60h/C7h (35 ms
//               typical, 50 ms at most), status BUSY WEL BP0..BP3 AAI BPL
//               with BP0..BP2 set at power-up (the whole array protected),
//               the status register written after EWSR (50h) or WREN, read
//               ID 90h/ABh with three address bytes: BFh 8Dh alternating
//               from address 0; 2.7 V to 3.6 V.
// Common rules: WREN sets the write enable latch, every write, erase and
// status write needs it (a write without it is logged and, as the
// datasheets say, ignored) and clears it at its end; a page write takes
// the bytes latched when CS# rises at a byte boundary and wraps inside its
// page; protected blocks are not written; while a write runs only RDSR is
// taken (any other command is logged); flash programming only clears bits.
// The watchdog and reset output of the X5045 are not modelled (its pin 7
// is no HOLD#).
// Plain C++.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/SerialChip.h"

namespace sim {

enum class SpiAddressing { A8InOpcode, TwoBytes, ThreeBytes };
enum class SpiProtection { Quarters, M25pHalves, Whole, SstEighths };

struct SpiPart {
  const char* name;
  uint32_t size;
  uint32_t page;                  // bytes one write takes (1: byte program)
  SpiAddressing addressing;
  bool flash;                     // programming clears bits; an erase sets them
  std::vector<uint8_t> chipErase; // opcodes of the chip erase
  bool ewsr;                      // 50h opens the status register for one WRSR
  SupplyWindow supply;
  uint8_t writableStatus;         // bits WRSR sets
  uint8_t powerUpStatus;          // bits set at every power-up (SST block protection)
  bool wpen;                      // bit 7 with WP# locks the status register
  bool busyAllOnes;               // RDSR reads FFh while busy
  SpiProtection protection;
  uint64_t writeNs;               // a page (or byte) write, typical or the datasheet's only figure
  uint64_t statusWriteNs;
  uint64_t eraseNs;
  std::vector<uint8_t> readId;    // the 90h/ABh answer; empty: no such command
  bool hold = true;               // pin 7 is HOLD# (the X5045's is its RESET output)
  // The datasheet and section that give the block protection.
  const char* protectionSource = nullptr;
};

const SpiPart& SpiPartNamed(const std::string& name);

// Chip pins of the standard 8-pin SPI package.
struct SpiPins {
  static constexpr int kCs = 1, kSo = 2, kWp = 3, kGnd = 4, kSi = 5, kSck = 6, kHold = 7, kVcc = 8;
};

class SpiMemory : public SerialChip {
 public:
  // The part in its DIP at socket pin 17, or on the seat given.
  explicit SpiMemory(const SpiPart& part);
  SpiMemory(const SpiPart& part, Seat seat);

  const SpiPart& part() const { return part_; }
  std::vector<uint8_t>& array() { return array_; }
  uint8_t status() const;
  // The nonvolatile status bits (block protection, WPEN, watchdog).
  uint8_t storedStatus() const { return status_; }
  void setStoredStatus(uint8_t s) { status_ = s; }
  bool writeEnabled() const { return wel_; }
  // Delays this chip takes (the datasheet's at first).
  uint64_t writeNs, statusWriteNs, eraseNs;
  // Commands decoded (opcode per CS# frame), for tests.
  std::vector<uint8_t> opcodes;

  std::vector<Memory> memories() override;
  // The nonvolatile status bits as the chip's protection (the block
  // protection, WPEN or SRWD, the X5045's watchdog bits): the bits WRSR
  // writes, those the part lacks reading 0.
  std::optional<Memory> protection() override;

 protected:
  void edge(Programmer& p, int chipPin, int value) override;
  void powerUp(Programmer& p) override;
  void powerDown(Programmer& p) override;
  void finishWrite(Programmer& p) override;

 private:
  enum class Cmd { None, Ignored, Read, Write, Rdsr, Wrsr, Wren, Wrdi, Ewsr, Erase, ReadId };
  void select(Programmer& p);
  void deselect(Programmer& p);
  void byteIn(Programmer& p, uint8_t b);
  void startOutput(uint8_t byte);
  uint8_t nextOutput();
  int addressBytes() const;
  uint32_t protectedFrom() const;
  bool hardwareLocked() const;
  bool needsWel(Programmer& p, const char* what);

  const SpiPart& part_;
  std::vector<uint8_t> array_;
  uint8_t status_ = 0;       // nonvolatile bits
  bool wel_ = false;
  bool ewsrArmed_ = false;
  bool selected_ = false;
  Cmd cmd_ = Cmd::None;
  uint8_t opcode_ = 0;
  int bits_ = 0;             // bits of this frame
  uint8_t shift_ = 0;
  int bytes_ = 0;            // bytes of this frame
  uint32_t address_ = 0;
  int addressLeft_ = 0;
  bool sending_ = false;
  uint8_t outByte_ = 0xFF;
  int outBit_ = -1;
  std::vector<std::pair<uint32_t, uint8_t>> latched_;
  uint8_t statusIn_ = 0;
  // The write that runs.
  enum class Pending { None, Page, Status, Erase } pending_ = Pending::None;
  std::vector<std::pair<uint32_t, uint8_t>> pendingBytes_;
  uint8_t pendingStatus_ = 0;
};

}  // namespace sim
