// Output files on the host: creation, errors as DOS error numbers, and lines
// that reach the file at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_signals.h"
#include "posix_test_support.h"

namespace korvat {
namespace {

using posix_test::readFile;
using posix_test::TempDir;
using posix_test::writeFile;

TEST(PosixDosErrors, MapsEachErrnoToItsDosError) {
  const struct {
    int err;
    int dos;
  } cases[] = {
      {ENOSPC, 61}, {EDQUOT, 61},  {EFBIG, 61},   {EROFS, 70}, {EIO, 71},
      {ENXIO, 71},  {ENODEV, 71},  {EACCES, 75},  {EPERM, 75}, {EISDIR, 75},
      {ENOENT, 75}, {ENOTDIR, 75}, {ETXTBSY, 75}, {ELOOP, 75}, {EMFILE, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strerrorname_np(c.err));
    EXPECT_EQ(dosErrorFromErrno(c.err), c.dos);
  }
}

TEST(PosixFiles, CreatesWithTheUmaskAndEmptiesAnOldFile) {
  TempDir dir;
  const std::string fresh = dir / "INT_DATA";
  const std::string old = dir / "OLD_DATA";
  writeFile(old, "earlier contents\r\n");
  const mode_t mask = umask(027);
  PosixFileSystem fs;
  OpenResult a = fs.openForOutput(fresh);
  OpenResult b = fs.openForOutput(old);
  umask(mask);
  ASSERT_EQ(a.error, 0);
  ASSERT_EQ(b.error, 0);
  struct stat st {};
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(readFile(old), "");
}

TEST(PosixFiles, EachLineIsInTheFileBeforeClose) {
  TempDir dir;
  PosixFileSystem fs;
  OpenResult r = fs.openForOutput(dir / "INT_DATA");
  ASSERT_TRUE(r.file);
  EXPECT_EQ(r.file->write("   DF        T_VAL\r\n"), 0);
  EXPECT_EQ(readFile(dir / "INT_DATA"), "   DF        T_VAL\r\n");
  EXPECT_EQ(r.file->write("   1.000       2.000\r\n"), 0);
  EXPECT_EQ(readFile(dir / "INT_DATA"), "   DF        T_VAL\r\n   1.000       2.000\r\n");
  EXPECT_EQ(r.file->close(), 0);
  EXPECT_EQ(r.file->close(), 0);  // a second close does nothing
  EXPECT_EQ(r.file->write("late\r\n"), 75);
}

TEST(PosixFiles, ADirectoryInTheWayIsAccessDenied) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "INT_DATA").c_str(), 0755), 0);
  PosixFileSystem fs;
  const OpenResult r = fs.openForOutput(dir / "INT_DATA");
  EXPECT_EQ(r.file, nullptr);
  EXPECT_EQ(r.error, 75);
}

TEST(PosixFiles, AFullDiskFailsAtTheWrite) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/full", (dir / "INT_DATA").c_str()), 0);
  PosixFileSystem fs;
  OpenResult r = fs.openForOutput(dir / "INT_DATA");
  ASSERT_EQ(r.error, 0);
  ASSERT_TRUE(r.file);
  EXPECT_EQ(r.file->write("   DF        T_VAL\r\n"), 61);
}

// A file size limit: the line that does not fit fails with 61 (SIGXFSZ is
// ignored, so write() reports EFBIG instead of the process dying), and the
// lines before it are in the file. The limit applies in a child process.
TEST(PosixFiles, ASizeLimitFailsTheLineThatDoesNotFitAndKeepsTheOthers) {
  TempDir dir;
  const std::string path = dir / "INT_DATA";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!installSignalHandlers()) _exit(100);
    const rlimit limit{20, 20};  // two lines of 8 and half the third
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
    PosixFileSystem fs;
    OpenResult r = fs.openForOutput(path);
    if (!r.file) _exit(102);
    if (r.file->write("line 1\r\n") != 0) _exit(103);
    if (r.file->write("line 2\r\n") != 0) _exit(104);
    _exit(r.file->write("line 3\r\n"));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 61);
  EXPECT_EQ(readFile(path).substr(0, 16), "line 1\r\nline 2\r\n");
}

}  // namespace
}  // namespace korvat
