#pragma once
// The program directory and case-insensitive file lookup under it.
//
// The program directory is the working directory at start-up (not the
// folder of the executable), with a trailing "/". The program's own names
// for the files it looks up there (device lists, settings, BLib*, Place*,
// help, test libraries) are spelt in mixed case and may use "\" as the
// separator; on a case-sensitive file system each component is matched
// without regard to case.
#include <optional>
#include <string>

namespace platform {

// ProgramDir: the working directory at start-up plus "/".
const std::string& ProgramDir();
// Sets it from the current working directory (done once at start-up).
void InitProgramDirFromCwd();
// Tests point it elsewhere. A trailing "/" is added when missing.
void SetProgramDir(const std::string& dir);

// Finds `relative` ("BLib2\\vudorur.bit", "Place/x.bmp") under `base`,
// matching each path component without regard to case (an exact match
// wins). Returns the real path, or nothing when any component is missing.
std::optional<std::string> FindNoCase(const std::string& base, const std::string& relative);

// The real path of a file under ProgramDir when it exists; otherwise the
// nominal path ProgramDir + relative (with "/" separators), for messages
// and for creating new files.
std::string ProgramPath(const std::string& relative);
// True when the file exists under ProgramDir (without regard to case).
bool ProgramFileExists(const std::string& relative);

// Extension of a path in upper case without the dot ("HEX"), or "".
std::string UpperExtension(const std::string& path);

}  // namespace platform
