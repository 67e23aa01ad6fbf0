#pragma once
// The UART of "rs232phi51.bit" as a link to a chip's serial boot loader:
// bytes queued to send, a count of received bytes asked back in one reply,
// the loader's autobaud start ('U' until it comes back) and the ASCII
// records in the Intel HEX style that boot loaders of this kind take
// (":020000050000F9"), with their checksum. Any window whose chip talks
// through that image uses it. Plain C++, no Qt.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/Link.h"

namespace mcs51 {

// The set-up operand every start queues (the image's bit time for the
// loaders' rate).
inline constexpr uint8_t kBootUartSetting = 0xF7;
// Bytes one receive asks for at most (one reply packet).
inline constexpr int kBootUartReplyBytes = 64;
// Characters one SendText sends at most.
inline constexpr size_t kBootUartTextLimit = 128;

class BootUart {
 public:
  explicit BootUart(lnk::Link& link) : l_(link) {}

  // SerUartSetup with the loaders' setting (empties the image's receiver).
  void Setup();
  // Queues one byte to send.
  void Send(uint8_t b);
  // Queues the characters of `text` (at most kBootUartTextLimit), then
  // flushes.
  void SendText(std::string_view text);
  // Asks for the next dest.size() received bytes (at most one reply's) and
  // reads them into dest; a byte that did not come reads 00h.
  void Receive(std::span<uint8_t> dest);
  // The autobaud start: up to `tries` times 'U' and one byte back; true
  // when the 'U' came back. A millisecond's wait between tries.
  bool Autobaud(int tries = 4);

  lnk::Link& link() { return l_; }

 private:
  lnk::Link& l_;
};

// The checksum of a record's text without its ':' (hexadecimal digit pairs,
// at most 128): the two's complement of the byte sum, appended to the text
// as two upper-case digits; the checksum is also returned. "020000050000"
// gives F9h.
uint8_t IspRecordChecksum(std::string& text);
// A whole record: ':', the byte count, the 16-bit field, the type, the
// bytes and the checksum.
std::string IspRecord(uint16_t field, uint8_t type, std::span<const uint8_t> bytes);

}  // namespace mcs51
