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

// SST89 / P89V51 windows: a row without a part (its size and block 1 do
// not fit together): every operation is refused before anything is switched.
inline constexpr const char* kSstRowWithoutPart = "此行没有器件型号, 不能操作! 请选择P89V51RB2/RC2/RD2";

}  // namespace mcs51::texts
