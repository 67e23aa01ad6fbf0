#pragma once
// The MDT windows' texts, in one place.
namespace mcu_other::mdt_text {

inline constexpr const char* kConnected = "OK ";
inline constexpr const char* kNotConnected = "连接错误!";        // the parallel windows
inline constexpr const char* kIspNotConnected = "通讯失败!";     // the in-system windows
inline constexpr const char* kRowRefused = "此型号不能在本窗口操作!";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kRight = "正确!";
// The parallel windows.
inline constexpr const char* kBlankChecking = "检查空...";
inline constexpr const char* kConfigNotBlank = "控制字（CONFIG） 不空!";
inline constexpr const char* kNotBlank = "器件不空";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kVerifyFailed = "校对出错!";
inline constexpr const char* kWriting = "写程序...";
inline constexpr const char* kReading = "读程序...";
inline constexpr const char* kReadingConfig = "读配置位...";
inline constexpr const char* kWritingConfig = "写配置位";
inline constexpr const char* kConfigText = "Config = %04x";
// The in-system windows.
inline constexpr const char* kIspReading = "读...";
inline constexpr const char* kIspWriting = "写...";
inline constexpr const char* kIspNotBlank = "器件不空!";
inline constexpr const char* kOptionOk = "Option OK";
// The option word read back after writing it differs.
inline constexpr const char* kOptionDiffers = "???";
inline constexpr const char* kOptionText = "Option = %04x";
// The data-file rule and the MICON conversion.
inline constexpr const char* kObjQuestion =
    "“*.OBJ”文件不能直接烧写!\n\n将“*.HEX”文件转换为MICON的二进制文件“.BIN”？";
inline constexpr const char* kHexQuestion =
    "“*.HEX”文件不能直接烧写!\n\n将“*.HEX”文件转换为MICON的二进制文件“.BIN”？";
inline constexpr const char* kLongPath =
    "\n不能包含长文件名或者路径名!!!\n必须符合8.3格式。\n(文件名/文件夹不能超过8字节，\n扩展名不能超过3字节！)";
inline constexpr const char* kConverted = "已经转换成.BIN文件，装载到文件缓冲区";
inline constexpr const char* kConversionFailed = "文件转换失败，不能生成.BIN文件!";
inline constexpr const char* kConversionFailed2051 = "文件转换失败，不能生成.BIN文件!\n(必需在安装目录下才能转换)";

}  // namespace mcu_other::mdt_text
