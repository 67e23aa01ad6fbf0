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
// A lock that disables verify is checked by reading the code again; a chip
// whose first bytes are all FFh reads the same either way.
inline constexpr const char* kLockNotCheckable = "器件开头的数据全为FF, 无法读回检验加密";
// A W79E82x whose CONFIG2 lock bits (C7, C6) are programmed: it takes no
// write until it is erased.
inline constexpr const char* kW79LockedNoWrite = "器件已加密(CONFIG2 的 C7/C6 已编程), 不能写, 请先擦除!";
// The hardware security byte read back after it was written (printf: the
// byte written, the byte read).
inline constexpr const char* kHsbNotTaken = "HSB=%02x 写入失败! (读回=%02x)";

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

// P87LP76x window: the empty first row has no chip to work on.
inline constexpr const char* kLp76xNoRow = "没有选择器件型号!";
// A file of the side file's name that is not a two-byte configuration file
// stays as it is.
inline std::string Lp76xSideFileNotOurs(std::string_view path) {
  return "文件 " + std::string(path) + " 不是两字节的配置文件, 配置字没有保存到该文件";
}
// SM59R16A2 and LS2051 serial programming windows: no protection sequence
// of these chips is published, so "加保护" programs nothing.
inline constexpr const char* kSerIspProtectUnknown = "此器件的加密方法没有公开资料，不能加保护";
// Row 0 of their tables stands for no chip.
inline constexpr const char* kSerIspNoChipRow = "器件列表参数错误: 此行没有器件";
// P89C51RX2 boot-loader window.
// Four 'U' without an answer: the loader is not there.
inline constexpr const char* kIspNoLink = "ISP 不能通讯!";
// A record's characters did not come back as sent.
inline constexpr const char* kIspEchoWrong = "ISP 通讯出错: 回送的字符不对!";
// A record got no reply.
inline constexpr const char* kIspNoReply = "ISP 没有应答!";
// A display gave no data (security bit 2 stops it).
inline constexpr const char* kIspReadRefused = "读不出数据 (器件已加密?)";
// A configuration byte read back otherwise than written (the bits the part has).
inline constexpr const char* kConfigNotTaken = "写配置失败! (写入=%02x, 读出=%02x)";
// The security bits asked for that read back clear (written, read).
inline constexpr const char* kSecurityNotTaken = "加密失败! (写入=%02x, 读出=%02x)";
// The datasheet's records have none for the clock bit.
inline constexpr const char* kIspClockRefused = "引导程序没有写12/6时钟位的命令, 请用并行编程器设置";
// The window has no 44-pin adapter image.
inline constexpr const char* kIspAdapterRefused = "此窗口不支持44脚适配器 (*P44/*Q44)";
// A reply other than '.'.
inline std::string IspRefused(const char* what, int reply) {
  char text[96];
  if (reply >= 0x21 && reply < 0x7F) std::snprintf(text, sizeof text, "%s出错! (应答 '%c')", what, reply);
  else std::snprintf(text, sizeof text, "%s出错! (应答 %02x)", what, reply & 0xFF);
  return text;
}
// SST89 / P89V51 windows: a row without a part (its size and block 1 do
// not fit together): every operation is refused before anything is switched.
inline constexpr const char* kSstRowWithoutPart = "此行没有器件型号, 不能操作! 请选择P89V51RB2/RC2/RD2";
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
