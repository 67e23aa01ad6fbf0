#pragma once
// The 8051 family's own texts (the ones its windows add to the texts they
// keep from the program before them), in one place. Plain C++.
#include <cstdio>
#include <string>
#include <string_view>

namespace mcs51::texts {

// A job end below address 0 (an empty file was loaded) leaves nothing to
// write or compare: the step fails instead of passing on no bytes.
inline constexpr const char* kEmptyJob = "缓冲区没有数据!";
// A hexadecimal edit whose text is not a hexadecimal byte: nothing is
// programmed.
inline constexpr const char* kNotHex = "输入的不是十六进制数!";
// A row whose chip needs address lines the window does not drive (the
// P89C58 on the PKS-01 window: its upper 16 KB would go over the lower).
inline constexpr const char* kPksNoA14 = "本窗口没有A14/A15地址线, 不能操作此型号!";
// The device list's line does not fit the window.
inline std::string ListNumberMissing(std::string_view key) {
  return "器件列表参数错误: 缺少 " + std::string(key);
}
inline std::string ListNumberOutside(std::string_view key, int value) {
  return "器件列表参数错误: " + std::string(key) + std::to_string(value) + " 超出范围";
}

}  // namespace mcs51::texts

namespace mcs51::texts {

// SyncMOS windows.
// The SM89D0x entry bytes are not known: nothing that enters the
// programming mode runs (no supply is switched).
inline constexpr const char* kEntryKeyUnknown = "编程模式进入码未知，不能操作此器件";
// The SM59064 window cannot reach the SM59128's upper 64 KB (its strobe
// pin would carry A16).
inline constexpr const char* kSm59128NeedsItsWindow = "此窗口不能编程SM59128，请选用SM59128窗口";

}  // namespace mcs51::texts

namespace mcs51::texts {

// STC12C5xxx window: a package the window has no image for.
inline std::string Stc12PackageRefused(int pkg) {
  return "器件列表参数错误: pkg=" + std::to_string(pkg) + " 不支持 (只支持 pkg=20, 28, 32)";
}

}  // namespace mcs51::texts

namespace mcs51::texts {

// LPC900 in-circuit windows.
// The flash controller stayed busy past its time: nothing more is sent.
inline constexpr const char* kLpcBusyTimeout = "器件忙超时，编程失败!";
// The status after a flash command carries an error flag (HVA, HVE, SV, OI).
inline std::string LpcStatusError(int status) {
  char text[64];
  std::snprintf(text, sizeof text, "编程状态出错 (FMCON=%02x)!", status & 0xFF);
  return text;
}
// The LPC901 and its relatives have no read of their code memory here.
inline constexpr const char* kLpc901NoRead = "此器件不能读出程序";
// An LPC901 line whose package the window has no image for.
inline std::string Lpc901PackageRefused(int pkg) {
  return "器件列表参数错误: pkg=" + std::to_string(pkg) + " 不支持 (只支持 pkg=8, 14, 16)";
}

}  // namespace mcs51::texts
