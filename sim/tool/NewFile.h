#pragma once
// Files the stand-in tool writes into a user's program folder. A file is
// written only where the folder has none of that name, the case of the
// name ignored as the program ignores it when it looks a file up; a file
// that is there is the user's and is left as it is. The file is created
// exclusively, so one that appears in the meantime is not written over
// either.
#include <optional>
#include <string>
#include <string_view>

namespace simtool {

enum class NewFile {
  Written,  // the file was not there and now holds the bytes
  Kept,     // a file of that name was there, left as it is
  Failed,   // it could not be written (nothing of it is left behind)
};

// The path of the folder's file named `name` in any case, or nothing.
std::optional<std::string> ExistingFile(const std::string& folder, const std::string& name);

// Writes `bytes` as `name` in `folder` unless the folder has that file;
// `path` receives the path of the file written or kept.
NewFile WriteNewFile(const std::string& folder, const std::string& name, std::string_view bytes,
                     std::string* path = nullptr);

}  // namespace simtool
