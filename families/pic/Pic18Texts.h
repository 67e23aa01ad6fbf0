#pragma once
// The texts of the PIC18 windows, in one place: the windows' own texts,
// then the texts this program adds (marked below).
namespace pic::text18 {

inline constexpr const char* kNotConnected = "连接出错!";
inline constexpr const char* kBadPackage = "Bad Package! ";
inline constexpr const char* kPackageLater = "暂时不能支持";
inline constexpr const char* kWrongChip = "型号不对，继续吗?";
inline constexpr const char* kBlanking = "检查空...";
inline constexpr const char* kNotBlank = "不空!";
inline constexpr const char* kReading = "读代码(Code)...";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kVerifyError = "校对出错!";
inline constexpr const char* kWriting = "写代码(code)...";
inline constexpr const char* kWritingConfig = "写配置...";
inline constexpr const char* kReadingData = "读数据(EEPROM)...";
inline constexpr const char* kWritingData = "写数据(EEPROM)...";
// The data EEPROM read back after its write: address, buffer byte, chip byte.
inline constexpr const char* kDataVerifyError = "EEPROM校对出错! 地址%05xh: 缓冲区%02x, 器件%02x";
inline constexpr const char* kDataRead = "OK,Data 存放在文件缓冲区%xh开始";
inline constexpr const char* kEeDataRead = "OK,EE Data 存放在%06x";
inline constexpr const char* kEeRange = "EE数据存放的地址为%05xh to %05xh";
inline constexpr const char* kEraseOk = "Erase OK";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kDeviceId = "Device ID: %02x,%02x";
inline constexpr const char* kWriteBufferSize = "Write buffer size error!";

// ---- Texts of this program ------------------------------------------------------
// A package ("pkg=") the window cannot program, or none: every operation
// refuses until a set-up with a package it supports.
inline constexpr const char* kNoPackage = "封装不支持(pkg=)，不能操作!";

}  // namespace pic::text18
