#pragma once
// The question before programming a buffer that holds only part of a data
// file (its load ended with an error, buffer/LoadState.h): the user decides
// once; "否" refuses the write (ErrorFlag 1, nothing programmed, no pass).
#include <functional>
#include <string>

namespace family {

inline constexpr const char* kPartialLoadQuestion =
    "缓冲区中的文件没有完整装载:\n%s\n%s\n\n只有出错前读入的部分在缓冲区中。仍然写入器件吗?";
inline constexpr const char* kPartialLoadRefusedText = "文件装载出错，没有写入器件";

// The question for the buffer's failed load (file and reason filled in).
std::string PartialLoadQuestion(const std::string& file, const std::string& reason);

// The question put to the user: Yes and No with No the default, so that
// Enter or Esc programs nothing.
bool AskPartialLoad(const std::string& question);

// True when the buffer may be programmed: it holds a whole file, or the
// user, asked now or before, said to program it. Asks through `ask`.
bool ConfirmPartialLoad(const std::function<bool(const std::string&)>& ask);

}  // namespace family
