// The boot-loader UART link (see BootUart.h).
#include "families/mcs51/BootUart.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "proto/Commands.h"

namespace mcs51 {

namespace {

int HexDigit(char c) {
  const char u = char(std::toupper(static_cast<unsigned char>(c)));
  return u >= 'A' ? u - 55 : u - 48;
}

}  // namespace

void BootUart::Setup() { l_.QueueCmd2(uart51::SerUartSetup, kBootUartSetting); }

void BootUart::Send(uint8_t b) { l_.QueueCmd2(uart51::SerUartSend, b); }

void BootUart::SendText(std::string_view text) {
  for (size_t i = 0; i < text.size() && i < kBootUartTextLimit; ++i) Send(uint8_t(text[i]));
  l_.FlushQueue();
}

void BootUart::Receive(std::span<uint8_t> dest) {
  const size_t n = std::min<size_t>(dest.size(), kBootUartReplyBytes);
  if (n == 0) return;
  l_.QueueCmd2(uart51::SerUartReceive, uint8_t(n));
  std::array<uint8_t, 64> reply{};
  l_.ReadReply(reply);
  std::copy_n(reply.begin(), n, dest.begin());
}

bool BootUart::Autobaud(int tries) {
  for (int i = 0; i < tries; ++i) {
    Send('U');
    std::array<uint8_t, 1> echo{};
    Receive(echo);
    if (echo[0] == 'U') return true;
    l_.QueueCmd1(OpWait1ms);
  }
  l_.FlushQueue();
  return false;
}

uint8_t IspRecordChecksum(std::string& text) {
  uint8_t sum = 0;
  for (size_t i = 0; i + 1 < text.size() && i < 2 * 128; i += 2)
    sum = uint8_t(sum + (HexDigit(text[i]) << 4) + HexDigit(text[i + 1]));
  const uint8_t check = uint8_t(-sum);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", check);
  text += digits;
  return check;
}

std::string IspRecord(uint16_t field, uint8_t type, std::span<const uint8_t> bytes) {
  char head[16];
  std::snprintf(head, sizeof head, "%02X%04X%02X", unsigned(bytes.size() & 0xFF), unsigned(field), unsigned(type));
  std::string text = head;
  for (uint8_t b : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  IspRecordChecksum(text);
  return ":" + text;
}

}  // namespace mcs51
