#pragma once
// The texts of the Holtek and CR80P OTP windows, in one place.
namespace mcu_other::otp_text {

inline constexpr const char* kConnected = "OK ";
inline constexpr const char* kNotConnected = "连接错误!";
inline constexpr const char* kReading = "读...";
inline constexpr const char* kWriting = "写...";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kBlankChecking = "检查空...";
inline constexpr const char* kReadingConfig = "读配置...";
inline constexpr const char* kOptionStep = "Option...";
inline constexpr const char* kOk = "OK";
// Holtek.
inline constexpr const char* kNotOtpFile = "文件不符合OTP格式,不能操作!";
inline constexpr const char* kFileInfoBad = "不符合.OTP文件格式,不能烧写!";
inline constexpr const char* kFileInfoBox = "错误的文件,应该装载.OTP文件，然后选择BIN格式";
inline constexpr const char* kFileInfo = "F1:%04x,ROM:%04x,%04x,F2:%04x,OPTION:%04x,%04x";
inline constexpr const char* kSecured = "加了密的器件！";
inline constexpr const char* kOptionNotBlank = "OPTION不空！";
inline constexpr const char* kRomNotBlank = "不是空器件！";
inline constexpr const char* kCodeMismatch = "校对Code出错！";
inline constexpr const char* kOptionMismatch = "校对Option出错！ No:";
inline constexpr const char* kSecureFailed = "加密失败!";
inline constexpr const char* kIdOk = "%02x OK";
inline constexpr const char* kIdWrong = "%02x,错误型号";
inline constexpr const char* kShowsSecured = "器件加了密";
// CR80P.
inline constexpr const char* kNotBlank = "器件不空";
inline constexpr const char* kVerifyFailed = "校对出错!";
inline constexpr const char* kNoHexWindow = "必须打开文件才能执行写操作！";
inline constexpr const char* kConfig110 = "Config=%02x,Secu=%02x";
inline constexpr const char* kConfig = "Config=%02x, ID=%02x%02x, Sum=%04x,Protect=%02x,Secu=%02x";

// Our own.
inline constexpr const char* kRowRefused = "此型号不能在本窗口操作!";
inline constexpr const char* kRomTooLong = "文件的ROM比芯片大,不能操作!";
inline constexpr const char* kSecurityNotTaken = "加密失败! (security: 写入=%04X, 读出=%04X)";
inline constexpr const char* kOtpRowFailed = "写OTPROW出错: 读回的识别行与写入的不同!";

}  // namespace mcu_other::otp_text
