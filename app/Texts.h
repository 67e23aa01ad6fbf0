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

}  // namespace app::texts
