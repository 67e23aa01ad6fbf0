#pragma once
// The texts of the CPLD windows (XC9500, XC9500 5 V, Lattice, Altera), in
// one place. Patterns with printf fields are filled by the engines.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace pld::cpldtext {

// A pattern of this table filled in.
inline std::string Format(const char* pattern, ...) {
  char out[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(out, sizeof out, pattern, args);
  va_end(args);
  return out;
}

// ---- Shared --------------------------------------------------------------------
inline constexpr const char* kReading = "读...";
inline constexpr const char* kBlankChecking = "检查空...";
inline constexpr const char* kWriting = "写...";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kErasing = "擦除...";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kEraseOk = "擦除OK";
inline constexpr const char* kAutoDone = "正常结束";
inline constexpr const char* kJedecBad = "JEDEC格式不对!";

// Our own: the captions of the windows' buttons (the control names stay).
inline constexpr const char* kIdButton = "读ID";
inline constexpr const char* kReadButton = "读出";
inline constexpr const char* kWriteButton = "写入";
inline constexpr const char* kBlankButton = "查空";
inline constexpr const char* kVerifyButton = "校对";
inline constexpr const char* kProtectButton = "加密";
inline constexpr const char* kEraseAllButton = "全部擦除";
inline constexpr const char* kEraseButton = "擦除";
inline constexpr const char* kShowBufferButton = "显示缓冲区";
inline constexpr const char* kJedToBinButton = "JEDEC转换";
inline constexpr const char* kTestScansButton = "测试扫描";

// ---- XC9500 -------------------------------------------------------------------
inline constexpr const char* kNoChain = "没有连接好可编程器件!";
inline constexpr const char* kNoChain5v = "没有连接可编程器件!";
inline constexpr const char* kFileFormatBad = "文件格式错误!";
inline constexpr const char* kNotBlank = "不是空的器件!";
inline constexpr const char* kCompareError = "比较出错:%04x,%d,Line %d";
inline constexpr const char* kTdoBuf = "tdobuf: ";
inline constexpr const char* kJd = "jd   : ";
inline constexpr const char* kFirstEraseFailed = "F擦除失败!";
inline constexpr const char* kBulkEraseFailed = "B擦除失败!";
inline constexpr const char* kIdLog = "ID: ";
inline constexpr const char* kProtectLog = "Protect: ";
inline constexpr const char* kBitMapTitle = "Programmer Jedec Bit Map";
inline constexpr const char* kReadOkSum = "OK,sum=%04X ";
inline constexpr const char* kIdBytes = "%02x,%02x,%02x,%02x,";
// Our own: the protection the part reports after Protect (XC9500XL) or
// Secure (row device) did not take.
inline constexpr const char* kProtectNotTaken = "加密失败: 器件没有接受保护!";
// Our own: after the protected text of a refused read, blank check or
// verify: the erase clears the protection (with the array).
inline constexpr const char* kWriteProtected = "器件已加密(保护), 不能写入! 请先全部擦除";
inline constexpr const char* kEraseClearsProtection = "全部擦除可清除保护, 器件内容同时被擦除, 之后可重新编程";
// Our own: a "jbs=" the register cannot take.
inline constexpr const char* kBadJbs = "器件参数jbs=%d不对: 须为8的倍数, 且不大于128!";

// ---- XC9500 5 V with the address table ----------------------------------------------
inline constexpr const char* kNoTable = "缺AddrTab文件！";
inline constexpr const char* kNoTableSvf = "不能打开9536.svf";
inline constexpr const char* kProtectStatusError = "Protect status error";
inline constexpr const char* kFirstEraseFailed5v = "E1 失败";
inline constexpr const char* kSecondEraseFailed5v = "E2 失败";
inline constexpr const char* kNotBlankAt = "器件不空 at dev %04x";
inline constexpr const char* kCompareErrorAt = "比较出错 at inbuf %d,dev %04x,File=%02x,chip=%02x";
inline constexpr const char* kBinNotBlank = "器件不空！";
inline constexpr const char* kBinBlank = "空器件";
inline constexpr const char* kBinVerifyError = "校对出错！";
inline constexpr const char* kBinVerifyOk = "Verify OK";
inline constexpr const char* kEraseStep = "Erase";
// Our own: an address table the window cannot use (the file's path follows).
inline constexpr const char* kTableLength = "地址表文件长度不是4的倍数: ";
inline constexpr const char* kTableNoEnd = "地址表文件没有结束项: ";
inline constexpr const char* kTableTooLarge = "地址表文件太大: ";
inline constexpr const char* kTableNotWritten = "不能写地址表文件: ";

// ---- Lattice / Altera -------------------------------------------------------------
inline constexpr const char* kWrongDevice = "错误的器件型号!";
inline constexpr const char* kJedNotFitting = "Jed 文件不适合!";
inline constexpr const char* kRowNotBlank = "器件不空";
inline constexpr const char* kRowCompareError = "校对出错 at %04x i=%d,j=%d";
inline constexpr const char* kIdText = "ID:(%02x,%02x,%02x,%02x)      ";
inline constexpr const char* kUserIdText = "User ID:(%02x,%02x,%02x,%02x)";
inline constexpr const char* kIdLogShort = "ID:";

}  // namespace pld::cpldtext
