#pragma once
// The texts of the dsPIC30F and PIC17C4x windows, in one place: the
// windows' own texts, then the texts this program adds (marked below).
namespace pic::text30 {

inline constexpr const char* kNotConnected = "连接出错!";
inline constexpr const char* kBadPackage = "Bad Package! ";
inline constexpr const char* kWrongType = "Type error,\nContinue?";
inline constexpr const char* kBlanking = "Blank...";
inline constexpr const char* kNotBlank = "no blank chip!";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kVerifyError = "校对出错!!!";
inline constexpr const char* kReading = "读程序(Code)...";
inline constexpr const char* kWriting = "写程序(code)...";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kEraseOk = "Erase OK";
inline constexpr const char* kWritingConfig = "Wrintting config...";
inline constexpr const char* kReadingData = "读数据(EEPROM)...";
inline constexpr const char* kDataRead = "OK,EE Data buffer at:%06x";
inline constexpr const char* kWritingData = "写数据(EEPROM)...";
// The data EEPROM read back after its write: address, buffer byte, chip byte.
inline constexpr const char* kDataVerifyError = "EEPROM校对出错! 地址%05xh: 缓冲区%02x, 器件%02x";
inline constexpr const char* kDeviceId = "Device ID: %02x%02x,  Version:%02x%02x";
inline constexpr const char* kExecutive = "有内部下载程序: %02x";
inline constexpr const char* kNoExecutive = "没有内部下载程序!!!(%02x)";
inline constexpr const char* kEeRange = "EE数据存放的地址为%05xh to %05xh";
inline constexpr const char* kUnnamedBit = "无效位";
inline constexpr const char* kGcpOn = "GCP=0,加密有效";
inline constexpr const char* kGcpOff = "GCP=1,不加密!";
inline constexpr const char* kOnlyHex = "Only .HEX file can be readding!!!";
inline constexpr const char* kBadRecord = "行错误格式！";
inline constexpr const char* kNoConfigInFile = "文件中没有配置数据!";
inline constexpr const char* kNoDataInFile = "文件中没有数据(EE)!";
inline constexpr const char* kDataFromFile = "Readding of :";
inline constexpr const char* kCannotOpen = "不能打开文件:";

// The PIC17C4x window.
inline constexpr const char* kP17Blanking = "检查空...";
inline constexpr const char* kP17NotBlank = "不空!";
inline constexpr const char* kP17Writing = "写代码(code)...";
inline constexpr const char* kP17Reading = "读代码(Code)...";
inline constexpr const char* kP17Verifying = "校对...";
inline constexpr const char* kP17VerifyError = "校对出错!";
inline constexpr const char* kP17WritingConfig = "写配置...";
inline constexpr const char* kP17Config = "Config:%02x";

// ---- Texts of this program ------------------------------------------------------
// A row without a chip (no "fla=") or after "Bad Package! ": every
// operation refuses.
inline constexpr const char* kNoChip = "未选择器件型号或封装未知，不能操作!";

}  // namespace pic::text30
