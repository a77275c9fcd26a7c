// Output files on the host: creation, errors as DOS error numbers, and lines
// that reach the file at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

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

// What stands under the name and is no plain file of its own is refused with
// 75 and left exactly as it was: a link is not followed, a FIFO does not block.
struct Refusal {
  const char* name;
  std::function<void(const TempDir&)> make;
  std::function<std::string(const TempDir&)> state;  // of the name and what it names
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

std::string linkState(const TempDir& dir) {
  std::error_code ec;
  const auto target = std::filesystem::read_symlink(dir / "INT_DATA", ec).string();
  return target + " " + readFile(dir / "theirs") + " " +
         (std::filesystem::exists(dir / "elsewhere") ? "1" : "0");
}

std::string typeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_mode & S_IFMT) + " size " + std::to_string(st.st_size);
}

void makeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << path;
  close(fd);
}

class PosixFilesRefuse : public testing::TestWithParam<Refusal> {};

TEST_P(PosixFilesRefuse, WithAccessDeniedAndTouchesNothing) {
  const Refusal& r = GetParam();
  TempDir dir;
  writeFile(dir / "theirs", "their own file\n");
  r.make(dir);
  const std::string before = r.state(dir);
  PosixFileSystem fs;
  const OpenResult opened = fs.openForOutput(dir / "INT_DATA");
  EXPECT_EQ(opened.file, nullptr);
  EXPECT_EQ(opened.error, 75);
  EXPECT_EQ(r.state(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    NotAPlainFile, PosixFilesRefuse,
    testing::Values(
        Refusal{"ALinkToAnotherFile",
                [](const TempDir& d) { symlink((d / "theirs").c_str(), (d / "INT_DATA").c_str()); },
                linkState},
        Refusal{
            "ADanglingLink",
            [](const TempDir& d) { symlink((d / "elsewhere").c_str(), (d / "INT_DATA").c_str()); },
            linkState},
        Refusal{"ALinkToADevice",
                [](const TempDir& d) { symlink("/dev/full", (d / "INT_DATA").c_str()); },
                linkState},
        Refusal{"AFifoWithoutAReader",
                [](const TempDir& d) { mkfifo((d / "INT_DATA").c_str(), 0600); },
                [](const TempDir& d) { return typeOf(d / "INT_DATA"); }},
        Refusal{"ASocket", [](const TempDir& d) { makeSocket(d / "INT_DATA"); },
                [](const TempDir& d) { return typeOf(d / "INT_DATA"); }},
        Refusal{"ADirectory", [](const TempDir& d) { mkdir((d / "INT_DATA").c_str(), 0700); },
                [](const TempDir& d) { return typeOf(d / "INT_DATA"); }}),
    [](const testing::TestParamInfo<Refusal>& r) { return std::string(r.param.name); });

TEST(PosixFiles, ADeviceIsRefused) {
  PosixFileSystem fs;
  const OpenResult opened = fs.openForOutput("/dev/null");
  EXPECT_EQ(opened.file, nullptr);
  EXPECT_EQ(opened.error, 75);
}

// A FIFO someone reads from opens without waiting, and is refused all the same.
TEST(PosixFiles, AFifoWithAReaderIsRefusedToo) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "INT_DATA").c_str(), 0600), 0);
  const int reader = open((dir / "INT_DATA").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PosixFileSystem fs;
  const OpenResult opened = fs.openForOutput(dir / "INT_DATA");
  close(reader);
  EXPECT_EQ(opened.error, 75);
}

// A second writer finds the file locked and leaves it alone; once the first
// has closed it, the next run may have it.
TEST(PosixFiles, AFileOpenForOutputIsNotEmptiedByASecondOpen) {
  TempDir dir;
  PosixFileSystem fs;
  OpenResult first = fs.openForOutput(dir / "INT_DATA");
  ASSERT_TRUE(first.file);
  ASSERT_EQ(first.file->write("   DF        T_VAL\r\n"), 0);
  const OpenResult second = fs.openForOutput(dir / "INT_DATA");
  EXPECT_EQ(second.file, nullptr);
  EXPECT_EQ(second.error, 75);
  ASSERT_EQ(first.file->write("  25.000       2.064\r\n"), 0);
  EXPECT_EQ(readFile(dir / "INT_DATA"), "   DF        T_VAL\r\n  25.000       2.064\r\n");
  ASSERT_EQ(first.file->close(), 0);
  EXPECT_NE(fs.openForOutput(dir / "INT_DATA").file, nullptr);
  EXPECT_EQ(readFile(dir / "INT_DATA"), "");
}

// A file size limit: the line that does not fit fails with 61 (SIGXFSZ is
// ignored, so write() reports EFBIG instead of the process dying), the part of
// it that got in is cut off again, and a later line that fits follows the
// others directly. The limit applies in a child process.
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
    if (r.file->write("line 3\r\n") != 61) _exit(105);
    _exit(r.file->write("ok\r\n"));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(path), "line 1\r\nline 2\r\nok\r\n");
}

}  // namespace
}  // namespace korvat
