#pragma once
// The texts of the Sonix frame's windows (Sonix, S3F, 68HC908, Sonix OTP), in one
// place.
namespace mcu_other::sonix_text {

inline constexpr const char* kConnected = "OK ";
inline constexpr const char* kNotConnected = "通讯失败!";
inline constexpr const char* kReading = "读...";
inline constexpr const char* kWriting = "写...";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kBlankChecking = "检查空...";
inline constexpr const char* kProtecting = "加保护...";
inline constexpr const char* kProbing = "正在探测...";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kRight = "正确!";
inline constexpr const char* kNotBlank = "器件不空!!!";
inline constexpr const char* kVerifyFailed = "校对出错！";
inline constexpr const char* kEraseOk = "擦除 OK";
inline constexpr const char* kProtectOk = "加保护 OK";
inline constexpr const char* kIdFormat = "%02x%02x";
inline constexpr const char* kNoHexWindow = "必须打开文件才能执行写操作！";
inline constexpr const char* kCommFailed = "通讯失败!";

// The Sonix OTP window.
inline constexpr const char* kOtpNotConnected = "连接错误!";
inline constexpr const char* kOtpNotBlank = "器件不空！";

// Our own.
inline constexpr const char* kRowRefused = "此型号不能在本窗口操作!";
inline constexpr const char* kLenMissing = "器件参数缺少 len=，不能操作!";
inline constexpr const char* kLenTooLarge = "器件参数 len= 超出缓冲区，不能操作!";
inline constexpr const char* kLenBeyondChip = "器件参数 len= 超出芯片容量，不能操作!";
inline constexpr const char* kSecurityMalformed = "安全码必须是8个十六进制字节(如 FF FF FF FF FF FF FF FF)!";
inline constexpr const char* kSecurityFailed = "安全码不对，芯片拒绝读写!";
inline constexpr const char* kBlockProtected = "芯片的FLASH块保护寄存器(FLBPR)不是FFh，不能擦写!";
inline constexpr const char* kErasing = "擦除...";
inline constexpr const char* kNoVerifyProtected = "加密的芯片不能读出: 写程序在加密前校对，自动操作不另校对";
inline constexpr const char* kVerifiedBeforeProtect = "OK (加密前已校对)";
inline constexpr const char* kProtectedNoWrite = "芯片已加密(最后一字的保护位为0), 不能再写!";

}  // namespace mcu_other::sonix_text
