#pragma once
// A client of the 68HC908 ROM monitor over the serial images'
// line: SerUartSend b sends a byte, SerUartReceive takes the next byte the
// line brought into the reply, SerSetupA n sets the bit time (27h: the
// monitor's 9600 baud). Line 1 is set before every bit-time setting.
//
// The monitor commands as the MC68HC908 data sheets give them (every byte
// the host sends is echoed, data follow the last echo):
//   READ 4Ah hi lo -> data    WRITE 49h hi lo data    IREAD 1Ah -> 2 data
//   IWRITE 19h data           READSP 0Ch -> 2 data    RUN 28h
// IREAD and IWRITE go on from the last address accessed. Every echo is
// checked; a byte that does not come back as it went ends the operation
// with "通讯失败!". The host waits a millisecond (about ten bit times)
// after each echo, and one more after a command, which covers the
// monitor's cancel delay of eleven bit times after a write.
//
// Commands are queued and read back in replies of at most 64 bytes (one
// reply per 21 IREADs, say), never one transfer per byte. Plain C++.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "link/Link.h"

namespace mcu_other {

namespace hc908 {
inline constexpr uint8_t kRead = 0x4A;
inline constexpr uint8_t kWrite = 0x49;
inline constexpr uint8_t kIRead = 0x1A;
inline constexpr uint8_t kIWrite = 0x19;
inline constexpr uint8_t kReadSp = 0x0C;
inline constexpr uint8_t kRun = 0x28;
inline constexpr uint8_t kWorkingTiming = 0x27;  // the image's bit time of 9600 baud
}  // namespace hc908

using SecurityBytes = std::array<uint8_t, 8>;

class MonitorClient {
 public:
  struct Command {
    std::vector<uint8_t> out;  // the bytes sent, each echoed
    int data = 0;              // data bytes returned after the last echo
  };

  explicit MonitorClient(lnk::Link& link) : l_(link) {}

  // Line 1 (the mode pin) high, the bit time, flush.
  void SetTiming(int n);
  // The same, queued.
  void QueueTiming(int n);
  void QueueSend(uint8_t b);
  void QueueReceive();

  // The eight security bytes after the monitor's reset, each echoed, then
  // the monitor's break; throws OperationFailed("通讯失败!") when an echo
  // or the break is not what it should be.
  void SendSecurity(const SecurityBytes& bytes);

  // Runs the commands, their echoes checked; returns the data bytes in order.
  std::vector<uint8_t> Transact(const std::vector<Command>& commands);
  uint8_t Read(uint16_t address);
  // WRITE of the first byte, IWRITE of the others.
  void Write(uint16_t address, std::span<const uint8_t> bytes);
  // READ of the first byte, IREAD pairs, a READ of a last odd byte.
  void ReadBlock(uint16_t address, std::span<uint8_t> dest);
  uint16_t ReadSp();
  // RUN, its echo, then `waitMs` for the code to come back to the monitor.
  void Run(int waitMs);

  lnk::Link& link() const { return l_; }

 private:
  lnk::Link& l_;
};

// The commands of a block read: READ, IREADs, and a READ of a last odd byte.
std::vector<MonitorClient::Command> ReadBlockCommands(uint16_t address, int length);

// The probe's result: of the echoes received at the timings 1Bh + k, the
// first k whose echo equals the byte sent (64 when none) and the first one
// from there that differs (64 when none); the middle of that range plus 1Bh.
int ProbeMiddle(std::span<const uint8_t> echoes, uint8_t sent);

}  // namespace mcu_other
