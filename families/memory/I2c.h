#pragma once
// The I2C serial EEPROM windows: TP24c0x on the "i2c24c.bit" image and the
// Wux model's TP24c0xwux on socket pins, over one 24Cxx addressing.
//
// The addressing is written once (I2cAddress): the device byte with A2..A0
// or the block bits (and A16 of the 24C1024), one or two word-address
// bytes, the X24C01's own form (word address and R/W in its first byte),
// page chunks by the write mode, single-byte or sequential reads. It runs
// over one bus interface with two transports: the image's I2C engine
// (start 1Eh, acknowledge clock 1Fh, SerShiftOut, SerShiftIn, STOP by lines
// 1 and 2) and the Wux's pins (SDA 21, SCL 22, OpSample3 bit 3, SDA released
// while it is read). The write waits the part's write cycle time after each
// page (never less; "dly=" and "慢速" make it longer), then polls the
// acknowledge, its byte batched into the reply with the pages after it (64
// to a reply): a chip that does not acknowledge then has outrun its longest
// write time, and the write fails.
// Options: "readMode" (0 single byte, 1 sequential), "writeMode" (0 "快速"
// whole page, 1 "中速" half, 2 "慢速" quarter), "pageDelay" (0 "正常速度",
// 1 "慢速"), "voltage" (0 5 V, 1 3.3 V, 2 2.5 V), "speed" (the Wux's wait
// a byte, 1 .. 50 ms). Plain C++.
#include <array>
#include <cstdint>
#include <memory>

#include "families/common/Engine.h"
#include "link/Link.h"

namespace memory {

// How a row's chip is addressed.
enum class I2cForm : uint8_t {
  Standard,        // device byte 1010xxx + R/W, then the word address
  X24c01Prefix,    // the X24C01 byte first, then the standard phase (24C01A)
  X24c01,          // the X24C01: word address and R/W in the first byte, nothing else
};

struct I2cRow {
  const char* Name = "";
  int32_t LastAddress = 0;
  int8_t Sda = 21, Scl = 22, Vcc = 24, Gnd = 20, Wp = 23;
  int8_t A0 = 17, A1 = 18, A2 = 19;  // 0: none
  int32_t PageSize = 0;              // bytes per write cycle (0: none)
  I2cForm Form = I2cForm::Standard;
  // The part's write cycle time (the 24Cxx datasheets give its maximum).
  int16_t WriteMs = 10;
};

inline constexpr int kI2cRowCount = 13;
const std::array<I2cRow, kI2cRowCount>& P24RowTable();
const std::array<I2cRow, kI2cRowCount>& P24WuxRowTable();

// The device byte for an address (R/W 0): block bits of the parts up to
// 2 KB, A16 of the parts above 64 KB.
uint8_t I2cDeviceByte(const I2cRow& row, uint32_t address);
// The X24C01's first byte for an address (R/W 0).
inline uint8_t X24c01Byte(uint32_t address) { return uint8_t((2 * address) & 0xFF); }

// The bus as the two transports give it.
class I2cBus {
 public:
  virtual ~I2cBus() = default;
  virtual void Start() = 0;
  virtual void AckClock() = 0;
  virtual void Send(uint8_t b) = 0;
  // One byte in: its reply bytes queued (ReplyBytesPerByte of them).
  virtual void Receive() = 0;
  virtual void Stop() = 0;
  virtual int ReplyBytesPerByte() const = 0;
  // The byte received as the `index`th of the last reply.
  virtual uint8_t ByteOf(int index) const = 0;
  // Acknowledge polling's tail after a read's first byte: the acknowledge
  // sampled (one reply byte), the byte the chip then sends clocked out
  // unread, and the master's no-acknowledge; SDA left released, ready for
  // the stop.
  virtual void QueuePollTail() = 0;
  // Whether the chip acknowledged in the `index`th reply byte.
  virtual bool AckOf(int index) const = 0;
};

class FpgaI2cBus : public I2cBus {
 public:
  explicit FpgaI2cBus(lnk::Link& link) : link_(link) {}
  void Start() override;
  void AckClock() override;
  void Send(uint8_t b) override;
  void Receive() override;
  void Stop() override;
  int ReplyBytesPerByte() const override { return 1; }
  uint8_t ByteOf(int index) const override { return link_.Reply(index); }
  // A shift in (its first clock the acknowledge's, seven of the chip's
  // bits after it), the chip's last bit, the no-acknowledge.
  void QueuePollTail() override {
    Receive();
    AckClock();
    AckClock();
  }
  bool AckOf(int index) const override { return (link_.Reply(index) & 0x80) == 0; }

 private:
  lnk::Link& link_;
};

class PinI2cBus : public I2cBus {
 public:
  PinI2cBus(lnk::Link& link, int sda, int scl) : link_(link), sda_(sda), scl_(scl) {}
  void Start() override;
  void AckClock() override;
  void Send(uint8_t b) override;
  void Receive() override;
  void Stop() override;
  int ReplyBytesPerByte() const override { return 8; }
  uint8_t ByteOf(int index) const override;
  void QueuePollTail() override;
  bool AckOf(int index) const override { return ((link_.Reply(index) >> 3) & 1) == 0; }

 private:
  void Drive(bool high);
  void Release();
  void Pull(bool up);

  lnk::Link& link_;
  int sda_, scl_;
  bool released_ = false;  // as queued: SDA's driver let go of
};

// The 24Cxx addressing over a bus.
class I2cAddress {
 public:
  I2cAddress(I2cBus& bus, const I2cRow& row) : bus_(bus), r_(row) {}
  // The address phase of a read or write at `a` (a dummy write).
  void Setup(uint32_t a, bool forRead);
  // The byte that starts the reading at `a` (a current-address read on
  // the standard parts).
  uint8_t ReadByte(uint32_t a) const;
  // Acknowledge polling after a write at `a`: a start, the first byte of a
  // read there and its acknowledge sampled (one reply byte), the byte the
  // chip sends not acknowledged, a stop. A chip still in its write cycle
  // does not acknowledge; one that is ready only reads (a write's first
  // byte would take the bits clocked after it as an address or data).
  void QueueAckPoll(uint32_t a);

 private:
  I2cBus& bus_;
  const I2cRow& r_;
};

namespace i2cop {
inline constexpr family::OpId SetSupply = family::op::kFamilyOps + 1;  // the supply radio changed
}

enum class I2cTransport { FpgaImage, WuxPins };

class I2cEngine : public family::Engine {
 public:
  explicit I2cEngine(I2cTransport transport) : transport_(transport) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;

 private:
  I2cTransport transport_;
};

// The captured row of an I2C window (the row with the device list's
// parameters: "dly=", "pag=", "pic=", "p07=").
std::any CaptureI2c(const I2cRow& row, const family::Selection& selection);

}  // namespace memory
