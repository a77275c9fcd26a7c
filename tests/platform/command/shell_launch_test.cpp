// Where the interpreter's start-up files are made, and what a killed run left
// of them removed by the next.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/command/shell_launch.h"
#include "platform/posix_test_support.h"

namespace korvat {
namespace {

using posix_test::exists;
using posix_test::ScopedEnv;
using posix_test::TempDir;
using posix_test::writeFile;

// The pid of a process that has ended and been reaped.
pid_t pidOfAGoneProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

TEST(PosixShellLaunch, StartUpFilesGoToTmpWhereTmpdirIsUnsetOrMissing) {
  TempDir dir;
  for (const std::optional<std::string>& tmpdir :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(dir / "missing")}) {
    SCOPED_TRACE(tmpdir.value_or("<unset>"));
    const ScopedEnv env("TMPDIR", tmpdir);
    RcFiles files;
    const std::string path = files.addFile("alias EXIT=exit\n");
    EXPECT_EQ(path.rfind("/tmp/korvat-rc-" + std::to_string(getpid()) + "-", 0), 0U) << path;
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

TEST(PosixShellLaunch, TheFilesOfRunsThatAreGoneAreSweptAndNoOthers) {
  TempDir dir;
  const ScopedEnv env("TMPDIR", dir.path());
  const std::string gone = "korvat-rc-" + std::to_string(pidOfAGoneProcess());
  const std::string live = "korvat-rc-" + std::to_string(getppid());
  writeFile(dir / (gone + "-aaaaaa"), "alias EXIT=exit\n", 0600);
  ASSERT_EQ(mkdir((dir / (gone + "-bbbbbb")).c_str(), 0700), 0);
  writeFile(dir / (gone + "-bbbbbb/.zshrc"), "alias EXIT=exit\n", 0600);
  writeFile(dir / (gone + "-bbbbbb/.zshenv"), "ZDOTDIR=x\n", 0600);
  writeFile(dir / (live + "-cccccc"), "alias EXIT=exit\n", 0600);
  writeFile(dir / "korvat-rc-notapid", "theirs\n", 0600);
  writeFile(dir / "other-file", "theirs\n", 0600);

  sweepLeftOverRcFiles();
  EXPECT_FALSE(exists(dir / (gone + "-aaaaaa")));
  EXPECT_FALSE(exists(dir / (gone + "-bbbbbb")));
  EXPECT_TRUE(exists(dir / (live + "-cccccc")));
  EXPECT_TRUE(exists(dir / "korvat-rc-notapid"));
  EXPECT_TRUE(exists(dir / "other-file"));
}

// Far more entries than one read of the directory takes: every one is seen.
TEST(PosixShellLaunch, TheSweepGoesThroughAFullDirectory) {
  TempDir dir;
  const ScopedEnv env("TMPDIR", dir.path());
  const std::string gone = "korvat-rc-" + std::to_string(pidOfAGoneProcess());
  const std::string filler(40, 'x');
  for (int i = 0; i < 300; ++i) {
    writeFile(dir / (gone + "-" + std::to_string(i)), "alias EXIT=exit\n", 0600);
    writeFile(dir / (filler + std::to_string(i)), "theirs\n", 0600);
  }

  sweepLeftOverRcFiles();
  for (int i = 0; i < 300; ++i) {
    EXPECT_FALSE(exists(dir / (gone + "-" + std::to_string(i)))) << i;
    EXPECT_TRUE(exists(dir / (filler + std::to_string(i)))) << i;
  }
}

}  // namespace
}  // namespace korvat
