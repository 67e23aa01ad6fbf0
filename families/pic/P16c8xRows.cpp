// PIC16C84 family rows and configuration word.
#include "families/pic/P16c8xRows.h"

#include <cctype>

namespace pic {

const std::array<P16c8xRow, kP16c8xRowCount>& P16c8xRows() {
  // 18-pin DIP, pin 1 at socket pin 12: MCLR/Vpp 15, VDD 25, VSS 16,
  // RB6 (clock) 23, RB7 (data) 24, OSC1/OSC2 27 and 26.
  static const std::array<P16c8xRow, kP16c8xRowCount> rows = {{
      {"Exit", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ConfigLayout::C84},
      {"1: PIC16C83 (.5k)", 15, 25, 16, 23, 24, 27, 26, 0x3FF, 0x3F, 0, ConfigLayout::C84},
      {"2: PIC16C/F84 (1k)", 15, 25, 16, 23, 24, 27, 26, 0x7FF, 0x3F, 0, ConfigLayout::C84},
      {"3: PIC16C/F86 (2k)", 15, 25, 16, 23, 24, 27, 26, 0xFFF, 0x3F, 0, ConfigLayout::C84},
      {"4: PIC16F83 (.5k)", 15, 25, 16, 23, 24, 27, 26, 0x3FF, 0x3F, 0, ConfigLayout::F84},
      {"5: PIC16F84 (1k)", 15, 25, 16, 23, 24, 27, 26, 0x7FF, 0x3F, 0, ConfigLayout::F84},
      {"7: PIC16F84A (1k)", 15, 25, 16, 23, 24, 27, 26, 0x7FF, 0x3F, 'A', ConfigLayout::F84},
      {"6: PIC16F86A(2k)", 15, 25, 16, 23, 24, 27, 26, 0xFFF, 0x3F, 'A', ConfigLayout::F84},
  }};
  return rows;
}

uint16_t BuildConfigWord(const ConfigBoxes& b, ConfigLayout layout) {
  uint16_t w = uint16_t(b.oscillator & 3);
  if (b.watchdog) w |= 0x0004;
  if (layout == ConfigLayout::C84) {
    if (b.powerUpTimer) w |= 0x0008;
    if (!b.codeProtect) w |= 0x0010;
    return w;  // bits 5-13 written as 0
  }
  if (!b.powerUpTimer) w |= 0x0008;   // PWRTE active low
  if (!b.codeProtect) w |= 0x3FF0;    // CP bits 4-13
  return w;
}

ConfigBoxes DecodeConfigWord(uint16_t w, ConfigLayout layout) {
  ConfigBoxes b;
  b.oscillator = w & 3;
  b.watchdog = (w & 0x0004) != 0;
  if (layout == ConfigLayout::C84) {
    b.powerUpTimer = (w & 0x0008) != 0;
    b.codeProtect = (w & 0x0010) == 0;
  } else {
    b.powerUpTimer = (w & 0x0008) == 0;
    b.codeProtect = (w & 0x3FF0) != 0x3FF0;  // any protected field
  }
  return b;
}

std::array<uint16_t, 4> IdLocations(uint16_t id) {
  return {uint16_t((id >> 12) & 0xFF), uint16_t((id >> 8) & 0xFF), uint16_t((id >> 4) & 0xFF), uint16_t(id & 0xFF)};
}

uint16_t IdFromLocations(const std::array<uint16_t, 4>& w) {
  return uint16_t((w[0] & 0xF) << 12 | (w[1] & 0xF) << 8 | (w[2] & 0xF) << 4 | (w[3] & 0xF));
}

bool ParseIdText(const std::string& text, uint16_t& id) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  unsigned v = 0;
  int digits = 0;
  for (; i < text.size() && digits < 4 && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    const char c = char(std::tolower(static_cast<unsigned char>(text[i])));
    v = v * 16 + unsigned(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  if (digits == 0) return false;
  id = uint16_t(v);
  return true;
}

std::string ConFileBytes(const ConfigBoxes& b, const std::string& idText) {
  std::string bytes;
  bytes += b.codeProtect ? '1' : '0';
  bytes += b.watchdog ? '1' : '0';
  bytes += b.powerUpTimer ? '1' : '0';
  bytes += char('0' + b.oscillator);
  for (size_t i = 0; i < 4; ++i) bytes += i < idText.size() ? idText[i] : '\0';
  return bytes;
}

void ApplyConFile(const std::string& bytes, ConfigBoxes& b) {
  auto ticked = [&](size_t i) { return i >= bytes.size() || bytes[i] != '0'; };
  b.codeProtect = ticked(0);
  b.watchdog = ticked(1);
  b.powerUpTimer = ticked(2);
  if (bytes.size() > 3) {
    const int osc = bytes[3] - '0';
    if (osc >= 0 && osc <= 3) b.oscillator = osc;
  }
}

}  // namespace pic
