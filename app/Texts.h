#pragma once
// The program's own texts that the device lists and the windows' resources
// do not give: refusals, the help files that are missing, captions of
// windows that had none to show. In the program's language; UTF-8.
namespace app::texts {

// Help: the file looked for, then its path.
inline constexpr const char* kHelpFileMissing = "找不到帮助文件: ";
// Help: a file there but nothing on this computer opens it.
inline constexpr const char* kHelpViewerMissing = "没有可以打开帮助文件的程序: ";

// Caption of the settings window (the main menu's caption for it).
inline constexpr const char* kSettingsCaption = "设置";

// The selection dialog's code read: no chosen device with a package whose
// Vcc pin is known (a 24-, 28- or 32-pin parallel memory), so nothing was
// switched on; both bytes FFh or 00h: no chip answered.
inline constexpr const char* kCodeReadNeedsPackage =
    "请先选择一个24、28或32脚的并行存储器型号: 不知道器件的封装, 就不知道电源加在哪个引脚上, 没有读代码";
inline constexpr const char* kNoCodeRead = "没有读到代码(两个字节都是ff或都是00): 插座上没有器件, 或器件没有回答";
inline constexpr const char* kNoCodeReadShort = "无代码";

// A family window opened before any device was chosen (the start's default
// line): it works on no chip until one is chosen in the selection dialog.
inline constexpr const char* kNoDeviceChosen = "还没有选择器件型号: 请先在选择器件窗口中选择型号, 不对插座上的器件做任何操作";

// The settings file: not written, or read with damage (the problems follow,
// one a line: the file's line, its name, what was wrong).
inline constexpr const char* kSettingsNotSaved = "设置没有保存。";
inline constexpr const char* kSettingsDamagedHead = "设置文件 ";
inline constexpr const char* kSettingsDamagedTail = " 已损坏, 读不出的设置保持默认值:";
inline constexpr const char* kSettingsShortHead = "文件只有 ";
inline constexpr const char* kSettingsShortTail = " 行(应有 15 行); 缺少的设置保持默认值";
inline constexpr const char* kSettingsLine = "第 ";  // "第 n 行(名称): ..."
inline constexpr const char* kSettingsLineTail = " 行";
inline constexpr const char* kSettingsNotText = "不是一行文本; 保持默认值";
inline constexpr const char* kSettingsNotNumberMiddle = " 不是 ";  // "\"x\" 不是 lo 到 hi 之间的数"
inline constexpr const char* kSettingsNumberTo = " 到 ";
inline constexpr const char* kSettingsNumberTail = " 之间的数; 保持默认值";
inline constexpr const char* kSettingsLineNames[15] = {
    "标题", "查找文字", "类别", "算法名", "器件名", "数据文件", "变体号", "厂家",
    "类别代码", "厂家序号", "型号序号", "型号", "适配器", "参数", "终止地址",
};
inline constexpr const char* kCannotCreateFile = "不能建立文件 ";
inline constexpr const char* kCannotWriteFile = "不能写文件 ";
inline constexpr const char* kCannotReplaceFile = "不能替换文件 ";

// The serial-number and date stamps of the settings window: a field that
// is no number, or a stamp outside the buffer, writes nothing.
inline constexpr const char* kSerialAddressNotNumber = "序列号地址不是数, 没有写序列号: ";
inline constexpr const char* kSerialNotNumber = "序列号不是数, 没有写序列号: ";
inline constexpr const char* kSerialOutside = "序列号超出缓冲区, 没有写序列号: ";
inline constexpr const char* kDateAddressNotNumber = "日期地址不是数, 没有写日期: ";
inline constexpr const char* kDateOutside = "日期超出缓冲区, 没有写日期: ";
inline constexpr const char* kStampBytesAt = " 字节, 地址 ";       // "n 字节, 地址 x"
inline constexpr const char* kStampLastAddress = "; 缓冲区最后地址 ";

// The placement picture of the chosen chip: not there, or not readable.

// The status line of a family window after an operation that failed and
// left no text of its own in it (a refusal, a failure without a message).
inline constexpr const char* kOperationFailed = "操作失败";

// A chosen device-list line that opens no window: its parameters (after
// the ",") name no algorithm, or an algorithm the program does not have.
// The line's manufacturer and model follow.
inline constexpr const char* kNoAlgorithm = "器件列表中这一行没有算法参数(\",\"后的算法名和变体号), 不能打开: ";
inline constexpr const char* kUnknownAlgorithm = "器件列表中这一行的算法 \"%s\" 本程序不认识, 不能打开: ";
inline constexpr const char* kAlgorithmWithoutWindow = "算法 \"%s\" 的窗口本程序还没有, 不能打开: ";

// The placement window when the chip's picture file is missing or cannot be
// read: drawn in the window instead of the picture, the file's path after it.
inline constexpr const char* kPlacePictureMissing = "找不到安放位置图片, 请按芯片资料放入插座: ";
inline constexpr const char* kPlacePictureUnreadable = "安放位置图片无法读取, 请按芯片资料放入插座: ";

// Before a message of the start-up's reload of the remembered data file
// (a load error), naming the file.
inline constexpr const char* kReloadMessage = "启动时装载上次的数据文件 %s:\n";

// A family window's set-up that found no hex window (a JEDEC or fuse-map
// load closed it) and made a new one: its buffer is new and blank, the
// file loaded before is not in it.
inline constexpr const char* kNewBlankBuffer =
    "没有缓冲区窗口(装入熔丝图文件时已关闭): 已新建空白缓冲区(全部为FF), 原来装入的文件不在缓冲区中";

}  // namespace app::texts
