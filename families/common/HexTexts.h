#pragma once
// The texts of a HEX load's note in the family windows, in one place: the
// places of a file a window can take (configuration, IDs, data EEPROM), what
// it took and what it leaves. UTF-8.
namespace family::hextext {

// Places in a file, by the chip's own addresses.
inline constexpr const char* kMidrangeIds = "ID(2000h-2003h)";
inline constexpr const char* kMidrangeConfig = "配置字(2007h)";
inline constexpr const char* kMidrangeConfig2 = "第二配置字(2008h)";
inline constexpr const char* kMidrangeEeprom = "数据EEPROM(2100h)";
inline constexpr const char* kPic18Ids = "ID(200000h-200007h)";
inline constexpr const char* kPic18Config = "配置字节(300000h-30000Fh)";
inline constexpr const char* kPic18Eeprom = "数据EEPROM(F00000h)";
inline constexpr const char* kBaselineConfig = "配置字(0FFFh)";
inline constexpr const char* kP17Config = "配置字(FE00h-FE0Fh)";
inline constexpr const char* kP17ConfigWord = "配置字(FE00h)";
inline constexpr const char* kPic30Config = "配置寄存器(F80000h-F8000Dh)";
inline constexpr const char* kPic30Eeprom = "数据EEPROM(F7F000h-F7FFFFh)";
inline constexpr const char* kDataEeprom = "数据EEPROM";

// "HEX文件 <name> 中<what>、<what>, 写入器件"
inline constexpr const char* kTakenFileHead = "HEX文件 ";
inline constexpr const char* kTakenFileTail = " 中";
// "HEX文件中<what>和器件范围之外(<first>-<last>)的数据不写入器件"
inline constexpr const char* kFileHead = "HEX文件中";
inline constexpr const char* kListSeparator = "、";
inline constexpr const char* kWrittenTail = ", 写入器件";
inline constexpr const char* kAnd = "和";
inline constexpr const char* kBeyondHead = "器件范围之外(";
inline constexpr const char* kBeyondTail = ")的数据";
inline constexpr const char* kNotWrittenTail = "不写入器件";

// Where the programmed configuration comes from when the file has none:
// "配置字取自本窗口的配置位 (现为 Config = <word>)", or the grid.
inline constexpr const char* kConfigFromBoxesHead = "配置字取自本窗口的配置位 (现为 Config = ";
inline constexpr const char* kConfigFromBoxesTail = ")";
inline constexpr const char* kConfigFromGrid = "配置取自本窗口的配置位表格";

// What was taken: "<place>=<word>已装入配置位" and, where the boxes cannot
// show the file's word, " (配置位只能表示为 Config = <word>)".
inline constexpr const char* kTakenIntoBoxes = "已装入配置位";
inline constexpr const char* kBoxesMakeHead = " (配置位只能表示为 Config = ";
inline constexpr const char* kBoxesMakeTail = ")";
inline constexpr const char* kTakenIntoGrid = "已装入配置位表格";
inline constexpr const char* kIdsTaken = "已装入ID";
// "<place>已装入缓冲区<address>h起"
inline constexpr const char* kEepromTakenHead = "已装入缓冲区";
inline constexpr const char* kEepromTakenTail = "h起";

}  // namespace family::hextext
