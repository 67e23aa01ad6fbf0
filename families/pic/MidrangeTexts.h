#pragma once
// The texts of the 14-bit PIC windows, in one place: the windows' own
// texts, then the texts this program adds (marked below).
namespace pic::text {

inline constexpr const char* kNotConnected = "连接出错!";
inline constexpr const char* kNotConnectedC6x = "连接错误!";
inline constexpr const char* kWrongChip = "型号不对，继续吗?";
inline constexpr const char* kConfigNotBlank = "CONFIG 不空!";
inline constexpr const char* kControlWordNotBlank = "控制字（CONFIG） 不空!";
inline constexpr const char* kNotBlank = "器件不空!";
inline constexpr const char* kBlank = "全空!";
inline constexpr const char* kVerifyError = "校对出错!";
inline constexpr const char* kDataWriteError = "写数据出错！";
inline constexpr const char* kBlanking = "检查空...";
inline constexpr const char* kChecking = "检查...";
inline constexpr const char* kWriting = "正在写...";
inline constexpr const char* kWritingShort = "写...";
inline constexpr const char* kWritten = "终止";
inline constexpr const char* kWriteDone = "写结束";
inline constexpr const char* kVerifying = "校对...";
inline constexpr const char* kReading = "读...";
inline constexpr const char* kErasing = "擦除器件...";
inline constexpr const char* kWritingConfig = "烧配置位...";
inline constexpr const char* kWritingConfigC6x = "写配置位...";
inline constexpr const char* kWritingIds = "写ID...";
inline constexpr const char* kReadingData = "读数据...";
inline constexpr const char* kDataRead = "OK,Data 存放在文件缓冲区4200h开始";
inline constexpr const char* kWritingData = "写数据...";
inline constexpr const char* kDataWritten = "已经将文件缓冲区%x~%x写到器件，经校对正确。";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kWindowedPart = "注意：窗口片不可加密!!!";
inline constexpr const char* kBadPackage = "Bad Package! ";
inline constexpr const char* kWritingConfigShort = "写配置...";
// The configuration grid's explanation of a clicked bit.
inline constexpr const char* kUnnamedBit = "无效位";
inline constexpr const char* kCpOn = "CP=0,加密有效";
inline constexpr const char* kCpOff = "CP=1,不加密!";

// ---- Texts of this program ------------------------------------------------------
// A row without a chip ("Exit", "6: PIC16F875 ???") refuses every operation.
inline constexpr const char* kNoChip = "未选择器件型号!";
// A one-time-programmable word that never read back as loaded (its word
// address).
inline constexpr const char* kWordFailed = "%04x:编程失败!";
// A user ID word of a flash part that did not read back as written (its
// word address).
inline constexpr const char* kIdNotTaken = "%04x:用户ID写入后校对出错!";
// The serial number's "add=" address puts bytes outside the program image.
inline constexpr const char* kSerialOutside = "序列号地址超出程序区!";
// A device-list line without the program size ("fla=") of its chip.
inline constexpr const char* kNoProgramSize = "器件列表未给出程序区大小(fla=)，不能操作!";
// A device-list line whose package ("pkg=") the window does not know, on a
// row without pins of its own: no image and no pins to work with.
// "fla=" or "ee=" beyond the buffer's program (8K words) or data (256 bytes) area.
inline constexpr const char* kSizeOutside = "器件列表的程序区或数据区大小超出范围，不能操作!";
inline constexpr const char* kNoPackage = "封装未知(pkg=)，不能操作!";
// The calibration-keeping erases. The calibration word read before the
// erase (and the band-gap bits of 2007h) until it is written back; the
// status line shows it at once.
inline constexpr const char* kCalibrationHeld = "校准字=%04x, BG=%x: 擦除后写回...";
inline constexpr const char* kBaselineCalibrationHeld = "校准字=%03x: 擦除后写回...";
// Refusals before any erase: the value read and why.
inline constexpr const char* kCalibrationProtected = "器件已加密(CP): 校准字读出为%04x, 无法保存, 未擦除!";
inline constexpr const char* kCalibrationNotRetlw = "校准字%04x不是RETLW(34xxh), 未擦除!";
inline constexpr const char* kCalibrationNotMovlw = "校准字%03x不是MOVLW(Cxxh), 未擦除!";
// A protected chip: the window asks for the word to write back after the
// erase (prefilled with one read earlier in the window), before anything
// is switched on; a word that is no RETLW is asked for again.
inline constexpr const char* kCalibrationTitle = "校准字";
inline constexpr const char* kAskCalibration =
    "器件已加密(CP), 校准字无法读出. 请输入擦除后写回的校准字(RETLW, 34xxh), 或取消:";
inline constexpr const char* kGivenNotRetlw = "输入的校准字\"%s\"不是RETLW(34xxh)!";
inline constexpr const char* kProtectedItem = "器件已加密: 所选擦除方式不能解除加密, 请选择整片擦除(程序+数据), 未擦除!";
inline constexpr const char* kDataProtectedItem = "数据区已加密(CPD): 请选择\"程序+数据\"整片擦除, 未擦除!";
// A failure between the erase and the write-back: the word is kept by the
// window and the next erase writes it back.
inline constexpr const char* kCalibrationNotWritten = "校准字%04x(BG=%x)未写回! 请重新擦除";
inline constexpr const char* kBaselineCalibrationNotWritten = "校准字%03x未写回! 请重新擦除";
// The erase said nothing wrong, yet the chip reads back otherwise.
inline constexpr const char* kNotErased = "擦除后检查出错: 器件未被擦除!";

}  // namespace pic::text
