// The one write-until-done loop: it goes on after a signal interrupts it and
// after short writes, waits for room on a non-blocking descriptor, and can be
// woken or bounded while it waits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/posix/write_all.h"

namespace korvat {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Owns both descriptors and closes them on destruction; copying is deleted because two owners
// would close the same numbers twice.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int readEnd() const { return fds[0]; }
  int writeEnd() const { return fds[1]; }
  int fds[2] = {-1, -1};
};

void setNonBlocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// Fills the pipe to the brim; returns how much it took.
std::size_t fill(int fd) {
  // The loop below ends only because a full non-blocking pipe makes write() fail with EAGAIN
  // instead of sleeping. Blocking mode is put back before returning, so a test that wants a
  // non-blocking end has to set it again after filling.
  setNonBlocking(fd, true);
  const std::string block(4096, 'f');
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = write(fd, block.data(), block.size());
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  setNonBlocking(fd, false);
  return total;
}

std::string readExactly(int fd, std::size_t size) {
  std::string got(size, '\0');
  std::size_t have = 0;
  // A read may bring less than was asked for, so it goes on until size bytes are in. End of file
  // or an error stops it early, and the shorter result shows that.
  while (have < size) {
    const ssize_t n = read(fd, got.data() + have, size - have);
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  got.resize(have);
  return got;
}

// True once the thread sleeps inside write(2).
bool blockedInWrite(pid_t tid) {
  // Linux starts this file with the number of the system call a sleeping thread is in. For a
  // running thread it holds a word instead, so the extraction fails and the answer is false.
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return (in >> number) && number == SYS_write;
}

bool waitUntil(const std::function<bool()>& done) {
  // The limit turns a condition that never comes true into a failed assertion instead of a hung
  // test.
  const auto deadline = steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

std::atomic<int> gHandled{0};
void countSignal(int /*signo*/) { gHandled.fetch_add(1); }

TEST(PosixWriteAll, GoesOnAfterASignalInterruptsTheWrite) {
  Pipe pipe;
  const std::size_t full = fill(pipe.writeEnd());
  struct sigaction sa {};
  sa.sa_handler = countSignal;  // no SA_RESTART: the blocked write fails with EINTR
  sigemptyset(&sa.sa_mask);
  struct sigaction old {};
  sigaction(SIGUSR1, &sa, &old);
  gHandled = 0;

  // Zero stands for a thread that has not started, and -1 for a writeAll that has not returned;
  // both are polled from the test's thread.
  std::atomic<pid_t> tid{0};
  std::atomic<int> result{-1};
  std::thread writer([&] {
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    result = writeAll(pipe.writeEnd(), "the last line\r\n");
  });
  // The signal has to land while the write sleeps; any earlier, the handler would run without
  // interrupting it.
  ASSERT_TRUE(waitUntil([&] { return tid != 0 && blockedInWrite(tid); }));
  // Aimed at the writer alone, since a signal to the whole process could be handled by another
  // thread.
  pthread_kill(writer.native_handle(), SIGUSR1);
  ASSERT_TRUE(waitUntil([&] { return gHandled == 1; }));
  // A loop that gives up on EINTR has returned by now; one that retries waits again.
  ASSERT_TRUE(waitUntil([&] { return result != -1 || blockedInWrite(tid); }));
  const bool stillWriting = result == -1;
  if (stillWriting) {
    // The filler comes out first and makes room; the next 15 bytes (13 letters and spaces, then CR
    // LF) can only be the writer's.
    EXPECT_EQ(readExactly(pipe.readEnd(), full).size(), full);
    EXPECT_EQ(readExactly(pipe.readEnd(), 15), "the last line\r\n");
  }
  writer.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_TRUE(stillWriting);
  EXPECT_EQ(result, 0);
}

TEST(PosixWriteAll, WaitsForRoomOnANonBlockingDescriptor) {
  Pipe pipe;
  setNonBlocking(pipe.writeEnd(), true);
  std::string text;
  // This makes 288890 bytes, over four times a Linux pipe's usual 65536, and the running numbers
  // would show a piece lost, repeated or out of order.
  for (int i = 0; i < 50000; ++i) text += std::to_string(i) + ' ';
  std::string got;
  std::thread reader([&] { got = readExactly(pipe.readEnd(), text.size()); });
  EXPECT_EQ(writeAll(pipe.writeEnd(), text), 0);
  reader.join();
  EXPECT_EQ(got, text);
}

TEST(PosixWriteAll, GivesUpAtTheDeadlineWhenNobodyReads) {
  Pipe pipe;
  fill(pipe.writeEnd());
  setNonBlocking(pipe.writeEnd(), true);
  // With no wake descriptor and an empty callback, the deadline alone can end the wait.
  const WriteWait wait{-1, {}, steady_clock::now() + milliseconds(20)};
  EXPECT_EQ(writeAll(pipe.writeEnd(), "more", wait), ETIMEDOUT);
}

TEST(PosixWriteAll, AWakeWhileWaitingCanAbandonTheWrite) {
  Pipe output;
  Pipe wake;
  fill(output.writeEnd());
  setNonBlocking(output.writeEnd(), true);
  // The byte is there before the write begins, so the wake is already pending when the wait
  // starts.
  ASSERT_EQ(write(wake.writeEnd(), "w", 1), 1);
  struct Abandoned {};
  // With no deadline and no reader, the callback's exception is the only way out; its local type
  // cannot be mistaken for another error.
  const WriteWait wait{wake.readEnd(), [] { throw Abandoned{}; }, std::nullopt};
  EXPECT_THROW(writeAll(output.writeEnd(), "more", wait), Abandoned);
}

TEST(PosixWriteAll, ReportsTheErrnoOfAFailedWrite) {
  Pipe pipe;
  close(pipe.fds[0]);
  // Keeps the destructor from closing this number again after something else has been given it.
  pipe.fds[0] = -1;
  struct sigaction ignore {};
  // By default SIGPIPE would end the process before write() could return EPIPE.
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old {};
  sigaction(SIGPIPE, &ignore, &old);
  EXPECT_EQ(writeAll(pipe.writeEnd(), "lost"), EPIPE);
  sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
}  // namespace korvat
