#pragma once
// The link core's texts, in one table (UTF-8): the connection's messages,
// the FPGA loader's, the refusals of the link's own checks and the help
// shown when USB access fails. The texts the original program showed are
// kept as it had them (the loader's "No FPGA!" among them); ours are
// Chinese. Plain C++.
namespace lnk {

// ---- Connection ------------------------------------------------------------
inline constexpr const char* kLoadDriverQuestion = "没有加载驱动程序，是否现在加载?";
inline constexpr const char* kDriverChangedText = "警告:USB设备驱动程序(Jungo/WinDriver)版本被更改！\n可能会影响USB的连接!";
inline constexpr const char* kCannotOpenText = "不能打开设备!";
inline constexpr const char* kReadFailedText = "读设备出错!";
inline constexpr const char* kWrongModelText = "错误的设备型号!";

// ---- USB access -------------------------------------------------------------
// After "不能打开设备!" when the programmer was found but may not be opened.
inline constexpr const char* kUdevHelpText =
    "找到了编程器, 但没有权限打开它。\n"
    "请安装一次 udev 规则, 然后重新插上编程器:\n"
    "  sudo cp udev/60-marlix.rules /etc/udev/rules.d/\n"
    "  sudo udevadm control --reload-rules && sudo udevadm trigger";
// When USB access cannot be started at all.
inline constexpr const char* kDriverHelpText =
    "无法启动USB访问 (libusb 1.0)。\n"
    "请安装 libusb (Debian: libusb-1.0-0); 不用 root 权限使用编程器还要安装 udev 规则:\n"
    "  sudo cp udev/60-marlix.rules /etc/udev/rules.d/\n"
    "  sudo udevadm control --reload-rules && sudo udevadm trigger\n"
    "然后重新插上编程器, 再启动 Marlix。";
// The transport's name before libusb has started.
inline constexpr const char* kUsbNotStartedText = "libusb (未启动)";

// ---- FPGA loader -----------------------------------------------------------
inline constexpr const char* kMissingImageText = "缺文件(bit)!";
inline constexpr const char* kEmptyImageText = "FPGA配置文件中没有配置数据(bit)!";
inline constexpr const char* kNoImageNamedText = "没有指定FPGA配置文件(bit), 没有装载!";
inline constexpr const char* kNoFpgaText = "No FPGA!";
inline constexpr const char* kLoadStatusText = "Load bit status error!";
// "<kMissingImageText>\n文件: <name>\n文件夹: <folder>"
inline constexpr const char* kImageFileLabel = "\n文件: ";
inline constexpr const char* kImageFolderLabel = "\n文件夹: ";
// "FPGA配置文件太大, 没有装载: <path>\n配置数据 <n> 字节, 这个编程器最多 <limit> 字节"
inline constexpr const char* kImageTooLargeFormat = "FPGA配置文件太大, 没有装载: %s\n配置数据 %zu 字节, 这个编程器最多 %zu 字节";

// ---- The link's refusals ---------------------------------------------------
// A level, pin or port the programmer has not: nothing is sent.
inline constexpr const char* kLevelRefusedFormat = "%s电压 %d mV 没有设置: 编程器只能设置 0 到 25500 mV。";
inline constexpr const char* kPinRefusedFormat = "%s %d 没有设置: 这个编程器的 %d 脚插座没有这个引脚。";
inline constexpr const char* kPortRefusedFormat = "端口 %d 没有写入: FPGA配置只有端口 0 到 5。";
// What a refused pin was for.
inline constexpr const char* kVppPinName = "Vpp引脚";
inline constexpr const char* kVccPinName = "Vcc引脚";
inline constexpr const char* kGndPinName = "GND引脚";
inline constexpr const char* kSecondVppPinName = "第二Vpp引脚";
inline constexpr const char* kClockPinName = "时钟引脚";
inline constexpr const char* kRegister18PinName = "寄存器18h引脚";
inline constexpr const char* kReleasedPinName = "释放的引脚";
inline constexpr const char* kDrivenPinName = "驱动的引脚";
inline constexpr const char* kPinName = "引脚";
// A block that does not fit its buffer (a fault of the caller).
inline constexpr const char* kBlockOutsideText = "数据块超出缓冲区";
inline constexpr const char* kBlockTooLargeText = "读出的数据块大于目标缓冲区";
inline constexpr const char* kReplyTooSmallText = "应答的目标缓冲区小于64字节";
inline constexpr const char* kBlockTooSmallText = "数据块的目标缓冲区小于256字节";
// An exchange that failed without saying why.
inline constexpr const char* kUnknownErrorText = "未知错误";
// After a link failure's text where the power-down that follows it could
// not be sent either: the programmer did not answer the power-down's
// transfers in kFailurePowerDownTries runs of it.
inline constexpr int kFailurePowerDownTries = 3;
inline constexpr const char* kMayStillBePoweredText =
    "\n编程器没有应答, 电源没能关闭: 芯片可能仍然带电! 请先拔下编程器的USB线, 再取出芯片。";

}  // namespace lnk
