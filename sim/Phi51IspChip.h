#pragma once
// A P89C51RB2/RD2 reached through its serial boot loader, and the FPGA
// image that talks to it ("rs232phi51.bit").
//
// From the public P89C51RB2/RC2/RD2 datasheet (its ISP section):
// - The loader runs when RST falls with PSEN low, EA above VIH and ALE high
//   (or not connected), or when the status byte is not zero; it starts at
//   the boot vector's page (FCh, the boot ROM; another vector runs user
//   code, which does not answer here).
// - Autobaud: the first character, an upper-case 'U', is timed; the rate
//   comes from timer 2 (bit = 32 x N / fosc at 12 clocks). Every character
//   received is echoed.
// - Intel HEX records: the record is carried out once its last character
//   (the checksum) has come; a checksum that does not match gives 'X'; a
//   carried-out record gives '.'. A data record (00, at most 16 bytes)
//   whose bytes do not all program gives 'R'; so does one while security
//   bit 1 (inhibit writing) is programmed.
// - 03 misc write: 01 erase block (00h 0-8K, 20h 8-16K, 40h 16-32K, 80h
//   32-48K, C0h 48-64K), 04 erase boot vector and status byte, 05 program
//   security bit 1/2/3 (ss 00/01/02), 06 program status byte (ss 00) or
//   boot vector (ss 01), 07 full chip erase (all blocks, the security bits,
//   status byte and boot vector to their defaults).
// - 04 display (ff 00) or blank check (ff 01) of ssss..eeee. A display is
//   an address and 16 bytes a line, started by any character; security bit
//   2 (inhibit verify) stops it (nothing is sent).
// - 05 misc read: 0000 manufacturer ID (15h), 0001 device ID 1 (C2h), 0002
//   device ID 2 (RB2 8Ah, RD2 8Ch), 0700 security bits, 0701 status byte,
//   0702 boot vector: two digits and '.'.
// What the datasheet leaves open is this model's choice: a display line is
// "AAAA=" and 32 digits then CR LF; a blank check that finds a byte names
// its address (four digits) instead of '.'; the security-bit byte has bits
// 0-2 for bits 1-3 (1 programmed); 50 us a byte, 400 ms a block erase,
// 600 ms a full chip erase; the status byte's default is FFh. A character
// while the loader programs or erases is lost (a violation).
//
// The image: SerUartSetup n sets the bit time to (256 - n) x 16 cycles of
// 16.5888 MHz (F7h: 115200 baud) and empties the receiver; SerUartSend b
// sends b on socket pin 10 (the chip's RXD); SerUartReceive n puts the next
// n bytes received on pin 11 (TXD) into the reply, waiting up to 10 ms for
// each (00h when none came). Line 3 low holds the UART in reset; line 4
// drives RST (pin 9), line 5 PSEN (pin 29); ALE (pin 30) is held high; the
// chip's clock (11.0592 MHz) is on XTAL1 (pin 19) while that pin is driven.
// Both lines go into the trace as "rxd" and "txd".
// Plain C++.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/Mcs51Run.h"
#include "sim/UartLine.h"

namespace sim {

inline constexpr const char* kPhi51ImageName = "rs232phi51.bit";
inline constexpr int kPhi51RxdPin = 10, kPhi51TxdPin = 11, kPhi51RstPin = 9, kPhi51PsenPin = 29, kPhi51AlePin = 30,
                     kPhi51Xtal1Pin = 19;
// The image's bit time for a set-up operand.
constexpr uint64_t Phi51ImageBitNs(int setting) { return uint64_t(256 - setting) * 16 * 1000000000ull / 16588800; }
inline constexpr uint64_t kPhi51ClockHz = 11059200;

// A socket device that keeps the frames it sent on a socket pin: a
// receiver may take them from it instead of sampling the line. It returns
// itself from SocketDevice::frameSource().
class UartFrameSource {
 public:
  virtual ~UartFrameSource() = default;
  // The frames on `socketPin`, nullptr when the device sends none there.
  virtual const UartTransmitter* framesOn(int socketPin) const = 0;
};

struct Phi51IspPart {
  const char* name;
  uint32_t size;
  uint8_t id2;
};
inline constexpr Phi51IspPart kP89c51rb2IspPart{"P89C51RB2-ISP", 0x4000, 0x8A};
inline constexpr Phi51IspPart kP89c51rd2IspPart{"P89C51RD2-ISP", 0x10000, 0x8C};

class Phi51IspChip : public Mcs51Model, public LineDriver, public UartFrameSource {
 public:
  explicit Phi51IspChip(const Phi51IspPart& part);

  const Phi51IspPart& part() const { return part_; }
  std::vector<Memory> memories() override;
  // "security": security bits 1-3 in bits 0-2 (1 programmed), as the
  // loader's miscellaneous read gives them.
  std::optional<Memory> protection() override;
  // "config": the status byte, the boot vector and the 6-clock bit (the
  // P89C51RB2/RD2's row of the configuration table).
  std::optional<Memory> configuration() override;
  std::vector<uint8_t>& code() { return code_; }
  uint8_t securityBits() const { return security_; }
  void setSecurityBits(uint8_t bits) { security_ = bits & 7; }
  // The "read security bits" reply (0700) with the bits moved up by
  // `shift`: the data sheet gives no layout of that reply, so a test can
  // try another than the model's own.
  void setSecurityReplyShift(int shift) { securityShift_ = shift; }
  uint8_t statusByte() const { return status_; }
  uint8_t bootVector() const { return vector_; }
  void setBootVector(uint8_t v) { vector_ = v; }
  bool inLoader() const { return state_ == State::Loader; }
  // The records carried out, as received (with their ':').
  const std::vector<std::string>& records() const { return records_; }
  // Makes the loader answer every record with `reply` instead of '.' (0: off).
  void setForcedReply(char reply) { forcedReply_ = reply; }
  // Characters the loader saw in autobaud.
  int autobauds() const { return autobauds_; }
  // The loader's bit time after its autobaud.
  uint64_t bitNs() const { return bitNs_; }

  int drivenAt(int socketPin, uint64_t timeNs) const override;
  uint64_t changeAfter(int socketPin, uint64_t timeNs) const override;
  const UartTransmitter* framesOn(int socketPin) const override;
  const LineDriver* lineDriver() const override { return this; }
  const UartFrameSource* frameSource() const override { return this; }

 private:
  enum class State { Off, Reset, User, Baud, Loader };
  struct Edge {
    uint64_t t;
    int level;
  };

  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;

  int rxLevelAt(uint64_t t) const;
  bool nextFall(uint64_t from, uint64_t& at) const;
  void resetFell(Programmer& p);
  void byteIn(Programmer& p, uint64_t startNs, uint64_t stopNs, uint8_t value);
  void record(Programmer& p, uint64_t at);
  uint64_t sendText(uint64_t at, const std::string& text);

  Phi51IspPart part_;
  std::vector<uint8_t> code_;
  uint8_t security_ = 0, status_ = 0xFF, vector_ = 0xFC, clock_ = 0xFF;
  int securityShift_ = 0;
  State state_ = State::Off;
  int rstLevel_ = 1;
  std::deque<Edge> edges_;  // the host's drive of RXD
  uint64_t rxFrom_ = 0;
  uint64_t bitNs_ = 0;
  uint64_t busyUntil_ = 0;
  bool recording_ = false;
  std::string rec_;
  bool displayWait_ = false;
  int displayFrom_ = 0, displayTo_ = 0;
  UartTransmitter tx_;
  std::vector<std::string> records_;
  char forcedReply_ = 0;
  int autobauds_ = 0;
};

}  // namespace sim
