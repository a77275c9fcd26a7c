// Where the interpreter's start-up files are made, and that none is left in
// the temporary directory after the launch, however the program ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/command/shell_launch.h"
#include "platform/command/shell_rc.h"
#include "platform/posix_test_support.h"

namespace korvat {
namespace {

using posix_test::exists;
using posix_test::readFile;
using posix_test::ScopedEnv;
using posix_test::TempDir;

TEST(PosixShellLaunch, StartUpFilesGoToTmpWhereTmpdirIsUnsetOrMissing) {
  TempDir dir;
  for (const std::optional<std::string>& tmpdir :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(dir / "missing")}) {
    SCOPED_TRACE(tmpdir.value_or("<unset>"));
    const ScopedEnv env("TMPDIR", tmpdir);
    RcFiles files;
    const std::string path = files.addFile("alias EXIT=exit\n");
    EXPECT_EQ(path.rfind("/tmp/korvat-rc-", 0), 0U) << path;
    EXPECT_TRUE(exists(path));
  }
}

TEST(PosixShellLaunch, StartUpFilesAreMadeInTmpdirAndRemovedWithTheLaunch) {
  TempDir dir;
  const ScopedEnv env("TMPDIR", dir.path());
  std::string file;
  std::string zshDir;
  {
    RcFiles files;
    file = files.addFile("alias EXIT=exit\n");
    zshDir = files.addDirectory();
    ASSERT_TRUE(files.addFileIn(zshDir, ".zshrc", "alias EXIT=exit\n"));
    EXPECT_EQ(file.rfind(dir.path() + "/", 0), 0U) << file;
  }
  EXPECT_FALSE(exists(file));
  EXPECT_FALSE(exists(zshDir));
}

// The anonymous file: named by its descriptor, which closes on exec in the
// program itself (the launch lets it through to the interpreter alone), one
// a launch, gone with the launch, and nothing of it in TMPDIR meanwhile.
TEST(PosixShellLaunch, TheAnonymousFileIsReadThroughItsDescriptorAndHasNoNameInTmpdir) {
  TempDir dir;
  const ScopedEnv env("TMPDIR", dir.path());
  int fd = -1;
  {
    RcFiles files;
    const std::string name = files.addAnonymousFile("alias EXIT=exit\n");
    fd = files.passedFd();
    ASSERT_GE(fd, 3);
    EXPECT_EQ(name, "/dev/fd/3");
    EXPECT_EQ(readFile("/dev/fd/" + std::to_string(fd)), "exec 3<&-\nalias EXIT=exit\n");
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(files.addAnonymousFile("again\n"), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "descriptor left open";
}

// sh and bash are told the anonymous file's name, which reads as their start-up
// file for as long as the launch lasts.
TEST(PosixShellLaunch, ShAndBashAreToldTheAnonymousFile) {
  const struct {
    const char* shell;
    std::vector<std::string> args;  // "RC" stands for the file's name
    bool viaEnv;
  } cases[] = {
      {"/bin/sh", {"/bin/sh"}, true},
      {"/bin/busybox", {"/bin/busybox", "sh"}, true},
      {"/bin/bash", {"/bin/bash", "--rcfile", "RC", "-i"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shell);
    TempDir dir;
    const ScopedEnv env("TMPDIR", dir.path());
    const ShellLaunch launch = ShellLaunch::interactive(c.shell);
    const std::string name = "/dev/fd/3";
    std::vector<std::string> args = launch.args;
    std::replace(args.begin(), args.end(), name, std::string("RC"));
    EXPECT_EQ(args, c.args);
    const bool inEnv = std::find(launch.environment.begin(), launch.environment.end(),
                                 "ENV=" + name) != launch.environment.end();
    EXPECT_EQ(inEnv, c.viaEnv);
    const std::string here = "/dev/fd/" + std::to_string(launch.rcFiles.passedFd());
    EXPECT_NE(readFile(here).find("alias EXIT=exit\n"), std::string::npos) << readFile(here);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// A program killed outright, with the interpreter's files made: what sh and
// bash read leaves nothing; only zsh's directory can stay, which zsh itself
// removes as it starts.
TEST(PosixShellLaunch, AProgramKilledOutrightLeavesNoStartUpFileOfShOrBash) {
  const struct {
    const char* shell;
    bool leavesADirectory;
  } cases[] = {
      {"/bin/sh", false}, {"/usr/bin/dash", false}, {"/bin/bash", false}, {"/usr/bin/zsh", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shell);
    TempDir dir;
    const ScopedEnv env("TMPDIR", dir.path());
    const pid_t pid = fork();
    if (pid == 0) {
      const ShellLaunch launch = ShellLaunch::interactive(c.shell);
      raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(std::filesystem::is_empty(dir.path()), !c.leavesADirectory);
  }
}

}  // namespace
}  // namespace korvat
