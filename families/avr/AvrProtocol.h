#pragma once
// The AVR high-voltage parallel programming protocol, written once and
// carried by interchangeable transports over a link.
//
// Chip side: XA1/XA0 choose what an XTAL1 pulse loads (10 command, 00
// address, 01 data), BS1 (and BS2 on page-mode parts) selects the byte, WR
// pulses start a programming or erase cycle, OE low makes the chip drive
// its data pins, RDY/BSY reports the end of a cycle, PAGEL latches a page.
// Every routine here only queues; a sample becomes the next byte of the
// pending reply, and the caller reads the reply once it holds as many
// samples as one 64-byte reply carries. The engine supplies the mode entry
// (contact check, supplies, RESET at 12 V) and the operation skeleton.
//
// Transports:
//  - SocketPinTransport: every signal a socket pin, driven with pin
//    commands, the data byte through BusByteOut and BusSampleData of the
//    parallel bus image, the data-pin direction through the bus direction
//    (15 programmer drives, 9 chip drives), RDY/BSY waited on with
//    CtlWaitPin.
//  - WuxPortTransport: the socket-pin form on the Wux model (no FPGA): the
//    data byte through port 0 and OpSample1, the direction 0 (programmer
//    drives) or 1 (chip drives); the control pins and RDY/BSY as above.
//  - FpgaLineTransport: every signal a line of an AVR image (FpgaLines),
//    the data byte through port 0 and OpSample1, the direction on line 1,
//    IcspStart at the fixed points of the sequences; no RDY/BSY wait. Which
//    line carries which signal is the row's line map: a part whose pins
//    serve two signals (PAGEL on BS1's pin) has them on one line.
// Per-row differences (sequence starts, waits, pulse widths) are
// ProtocolFlags.
//
// No driver fights the chip's data pins: the programmer drives them only
// with OE high (OE goes high first), and lets go of them before OE goes
// low. Plain C++, no Qt.
#include <cstdint>

#include "families/avr/AvrBlocks.h"
#include "link/Link.h"

namespace avr {

// Chip command bytes (loaded with LoadCommand).
constexpr uint8_t AvrCmdChipErase = 0x80;
constexpr uint8_t AvrCmdWriteFuse = 0x40;
constexpr uint8_t AvrCmdWriteLock = 0x20;
constexpr uint8_t AvrCmdWriteFlash = 0x10;
constexpr uint8_t AvrCmdWriteEeprom = 0x11;
constexpr uint8_t AvrCmdReadSignature = 0x08;
constexpr uint8_t AvrCmdReadFuseLock = 0x04;
constexpr uint8_t AvrCmdReadFlash = 0x02;
constexpr uint8_t AvrCmdReadEeprom = 0x03;

// The chip's parallel-mode signals.
enum class Signal { Reset, Rdy, Oe, Wr, Bs1, Xa0, Xa1, Xtal1, Bs2, Pagel, ProgEnable };

// How the signals reach the chip.
class AvrTransport {
 public:
  explicit AvrTransport(lnk::Link& link) : link_(link) {}
  virtual ~AvrTransport() = default;
  virtual void set(Signal s, bool high) = 0;       // queued
  virtual void byteOut(uint8_t byte) = 0;          // the byte onto the data pins
  virtual void sample() = 0;                       // the data pins into the next reply byte
  virtual void dataDirection(bool chipDrives) = 0;
  virtual void waitReady() = 0;                    // hold the queue until RDY/BSY is high
  virtual void sequenceStart() {}                  // IcspStart on the AVR images
  // PAGEL on BS1's pin (the 20-pin page-mode parts): its rising edge latches.
  virtual bool pagelOnBs1() const { return false; }
  // BS2 shares XA1's pin (the ATtiny26, ATtiny2313): the command load leaves
  // it high.
  virtual bool bs2OnXa1() const { return false; }
  lnk::Link& link() const { return link_; }

 private:
  lnk::Link& link_;
};

// The eight socket pins of the pin-level rows, in the row's order.
struct AvrPinSet {
  int reset = 0, rdy = 0, oe = 0, wr = 0, bs1 = 0, xa0 = 0, xa1 = 0, xtal1 = 0;
};

class SocketPinTransport : public AvrTransport {
 public:
  SocketPinTransport(lnk::Link& link, const AvrPinSet& pins) : AvrTransport(link), pins_(pins) {}
  void set(Signal s, bool high) override;
  void byteOut(uint8_t byte) override;
  void sample() override;
  void dataDirection(bool chipDrives) override;
  void waitReady() override;
  int pin(Signal s) const;

  static constexpr int kDirectionProgrammer = 15;
  static constexpr int kDirectionChip = 9;
  static constexpr int kReadyLimit = 0x14;

 private:
  AvrPinSet pins_;
};

class WuxPortTransport : public SocketPinTransport {
 public:
  using SocketPinTransport::SocketPinTransport;
  void byteOut(uint8_t byte) override;
  void sample() override;
  void dataDirection(bool chipDrives) override;

  static constexpr int kDirectionProgrammer = 0;
  static constexpr int kDirectionChip = 1;
};

// Lines of the AVR images.
constexpr int kLineDataDirection = 1, kLineOe = 2, kLineWr = 3, kLineBs1 = 4, kLineXa0 = 5, kLineXa1 = 6,
              kLineXtal1 = 7, kLineProgEnable = 8, kLinePagel = 9, kLineBs2 = 10;

// The line of each signal on an image (0: none).
struct AvrLineMap {
  int dataDirection = kLineDataDirection, oe = kLineOe, wr = kLineWr, bs1 = kLineBs1, xa0 = kLineXa0, xa1 = kLineXa1,
      xtal1 = kLineXtal1, progEnable = kLineProgEnable, pagel = kLinePagel, bs2 = kLineBs2;
};

class FpgaLineTransport : public AvrTransport {
 public:
  explicit FpgaLineTransport(lnk::Link& link, const AvrLineMap& lines = {}) : AvrTransport(link), lines_(lines) {}
  void set(Signal s, bool high) override;
  void byteOut(uint8_t byte) override;
  void sample() override;
  void dataDirection(bool chipDrives) override;
  void waitReady() override {}
  void sequenceStart() override;
  bool pagelOnBs1() const override { return lines_.pagel == lines_.bs1; }
  bool bs2OnXa1() const override { return lines_.bs2 == lines_.xa1; }
  int line(Signal s) const;  // 0 for a signal without a line (RESET, RDY/BSY)

 private:
  AvrLineMap lines_;
};

struct ProtocolFlags {
  // IcspStart before every command and data load, and at the start of a
  // flash word read (the AVR images).
  bool startSequences = false;
  // IcspStart also before every change of the data direction.
  bool directionStarts = false;
  // The command load sets BS1 low (the datasheets' "Load Command" step).
  bool commandClearsBs1 = false;
  // After each programming pulse of flash, fuse and lock: wait for RDY/BSY
  // (pin level), or a fixed wait of writeWaitMs.
  bool readyWait = true;
  int writeWaitMs = 2;
  // After each EEPROM byte (no RDY/BSY wait).
  int eepromWaitMs = 3;
  // After the chip-erase pulse.
  int eraseWaitMs = 20;
  // WR held low this long for a chip erase and a fuse write (0: a plain
  // pulse, the cycle timed by the chip). The word-wise parts erase and
  // program their fuses only while WR is low: 5 to 15 ms for the erase,
  // 1.0 to 1.8 ms for the fuse bits.
  int eraseWrLowUs = 0;
  int fuseWrLowUs = 0;
};

// Queues waits adding up to ms (100 ms, 10 ms and 1 ms steps).
void QueueWaitsMs(lnk::Link& link, int ms);
// Queues waits adding up to us (1 ms and 10 us steps; the rest below 10 us
// is dropped).
void QueueWaitsUs(lnk::Link& link, int us);

class AvrParallelProtocol : public AvrChipAccess {
 public:
  AvrParallelProtocol(AvrTransport& transport, const ProtocolFlags& flags) : t_(transport), f_(flags) {}

  // The EEPROM's last address decides whether a high address byte is loaded.
  void setEepromLast(int last) override { eepromLast_ = last; }
  // Reads: the data pins to the chip, and the queue out.
  void StartReads() override {
    SetDataDir(true);
    link().FlushQueue();
  }

  void LoadByte(uint8_t b);
  void LoadCommand(uint8_t b);
  void LoadAddress(uint8_t b);
  void LoadData(uint8_t b);
  void SampleByte() { t_.sample(); }
  // The data pins' direction (true: the chip drives them).
  void SetDataDir(bool chipDrives);
  void WritePulse();           // WR low, WR high
  void AfterProgramPulse();    // RDY/BSY wait or the fixed write wait

  // Two reply bytes, low first.
  void ReadFlashWord(int byteAddress) override;
  void WriteFlashWord(int byteAddress, uint16_t word) override;
  // One reply byte.
  void ReadEepromByte(int address) override;
  void WriteEepromByte(int address, uint8_t value) override;
  void ChipEraseCommand();     // command, pulse, erase wait
  void WriteFuseCommand(uint8_t fuses);
  void WriteLockCommand(uint8_t locks);
  // One reply byte: command 04h read with BS1 high (the AT90S fuse and
  // lock bits: bit 7 LB1, bit 6 LB2) or low (the fuse byte of the parts that
  // read their lock bits apart); OE stays low (the caller raises it).
  void ReadFuseLockCommand(bool bs1High = true);
  // One reply byte: signature byte i (the chip keeps driving its data pins
  // afterwards).
  void ReadSignatureByte(int i) override;

  AvrTransport& transport() { return t_; }
  lnk::Link& link() override { return t_.link(); }
  const ProtocolFlags& flags() const { return f_; }

 private:
  void address16(int value);  // low byte, then (BS1 high) the high byte; BS1 left high
  void WidePulse(int lowUs);  // WR low for lowUs (a plain pulse for 0), WR high

  AvrTransport& t_;
  const ProtocolFlags& f_;
  int eepromLast_ = 0;
};

}  // namespace avr
