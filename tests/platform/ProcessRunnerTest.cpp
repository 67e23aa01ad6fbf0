// The process runner: an argument vector reaches the program word for word
// whatever a shell would make of it; it starts in the working directory
// asked for; its exit status comes back; a program past its time-out is
// killed (that child and no other) and reaped; a program that cannot start
// says so; the wait keeps calling back; programs are found only in the
// program directory, without regard to case.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "support/TempDir.h"

namespace {
namespace process_runner {

using platform::ProcessResult;

// A script that writes its arguments NUL-separated to "args" and its
// working directory to "cwd" (both in the working directory), then does
// what "mode" there says: "exit3" ends with 3, "hang" sleeps (pid in
// "pid"), anything else ends with 0.
const char* kScript =
    "#!/bin/sh\n"
    "printf '%s\\0' \"$@\" > args\n"
    "pwd > cwd\n"
    "case \"$(cat mode 2>/dev/null)\" in\n"
    "  exit3) exit 3 ;;\n"
    "  hang) echo $$ > pid; exec sleep 30 ;;\n"
    "esac\n"
    "exit 0\n";

class ProcessRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    script = dir.write("Tool.EXE", kScript);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    options.workingDirectory = dir.path();
    options.timeout = std::chrono::milliseconds(60000);  // ends a hang only: a loaded machine may take seconds to start a shell
  }
  std::string Read(const char* name) const { return dir.read(name); }
  std::vector<std::string> Args() const {
    const std::string bytes = Read("args");
    std::vector<std::string> args;
    for (size_t start = 0, nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
      args.push_back(bytes.substr(start, nul - start));
    return args;
  }

  testsupport::TempDir dir;
  std::string script;
  platform::ProcessOptions options;
};

TEST_F(ProcessRunner, HostileArgumentsArriveWordForWordInTheWorkingDirectory) {
  const std::vector<std::string> args = {
      "/tmp/a b/PROG",  "x&y.hex", "50%PATH%", "a;rm -rf x", "$(touch pwned)", "`touch pwned`",
      "'\"quoted\"'",   "*",       "",         "-n",         "a|b>c<d",
  };
  const ProcessResult r = platform::RunProcess(script, args, options);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(Args(), args);
  EXPECT_EQ(Read("cwd"), std::filesystem::canonical(dir.path()).string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/c"));
}

TEST_F(ProcessRunner, ExitStatusTimeOutAndProgramsThatCannotStart) {
  dir.write("mode", "exit3");
  ProcessResult r = platform::RunProcess(script, {}, options);
  EXPECT_EQ(r.outcome, ProcessResult::Outcome::Exited);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(r.ok());

  // Past the time-out the child is killed by its pid and reaped; the wait
  // called back meanwhile.
  dir.write("mode", "hang");
  options.timeout = std::chrono::milliseconds(300);
  int callbacks = 0;
  options.whileWaiting = [&] { ++callbacks; };
  const auto start = std::chrono::steady_clock::now();
  r = platform::RunProcess(script, {}, options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // ends a hang only
  EXPECT_EQ(r.outcome, ProcessResult::Outcome::TimedOut);
  EXPECT_GT(callbacks, 3);
  const pid_t pid = pid_t(std::stol(Read("pid")));
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);

  // Missing, not executable, not a program for this system, no such folder.
  const std::string plain = dir.write("data.exe", "MZ\x90\x00");
  const struct {
    std::string program;
    std::string workingDirectory;
  } cannot[] = {{dir.path() + "/missing.exe", dir.path()},
                {plain, dir.path()},
                {script, dir.path() + "/no-such-folder"},
                {"", dir.path()}};
  for (const auto& c : cannot) {
    SCOPED_TRACE(c.program + " in " + c.workingDirectory);
    options.workingDirectory = c.workingDirectory;
    r = platform::RunProcess(c.program, {}, options);
    EXPECT_EQ(r.outcome, ProcessResult::Outcome::NotStarted);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST_F(ProcessRunner, ProgramsAreFoundOnlyInTheProgramDirectoryWithoutRegardToCase) {
  const std::string before = platform::ProgramDir();
  platform::SetProgramDir(dir.path());
  dir.write("sub/Other.exe", "x");
  EXPECT_EQ(platform::FindInProgramDir("tool.exe"), std::optional<std::string>(script));
  EXPECT_EQ(platform::FindInProgramDir("TOOL.EXE"), std::optional<std::string>(script));
  for (const char* name : {"", "sub/Other.exe", "../Tool.EXE", "sub", "sh", "missing.exe"})
    EXPECT_EQ(platform::FindInProgramDir(name), std::nullopt) << name;
  platform::SetProgramDir(before);
}

}  // namespace process_runner
}  // namespace
