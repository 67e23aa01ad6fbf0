#pragma once
// Whether the buffer holds a whole data file. A load that ended with an
// error ("1053行错误格式!", "文件太大!") keeps the records read before it in
// the buffer, but the buffer is then not a loaded data file: the hex window
// says so in its title, and a write or Auto asks before programming it
// (families/common/PartialLoad.h). A whole load, the user's own edit of the
// buffer or a chip read into it ends the state.
#include <optional>
#include <string>

namespace buffer {

struct PartialLoad {
  std::string file;       // the data file's path
  std::string reason;     // the load's error message
  bool accepted = false;  // the user said to program it all the same
};

// The state of the program's buffer: nothing while it holds a whole file.
std::optional<PartialLoad>& CurrentPartialLoad();
void SetPartialLoad(std::string file, std::string reason);
void ClearPartialLoad();

// The hex window's title for a data file: the path, and after a failed
// load what happened ("PROG.HEX  [装载出错: 1053行错误格式！]").
std::string DataFileTitle(const std::string& path);
inline constexpr const char* kFailedLoadTitleMark = "  [装载出错: ";

}  // namespace buffer
