// The stand-ins for the calls a system may lack, each beside the call the
// build chose, so that the portable one is tried on every system: pipes with
// the flags asked for, the wait that wakes on the signal self-pipe and not
// before its deadline, the file with no name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>

#include "platform/posix/posix_compat.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix_test_support.h"

namespace korvat {
namespace {

using posix_test::TempDir;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

using PipeMaker = int (*)(int[2], int);
using Waiter = int (*)(pollfd*, nfds_t, const timespec*);

constexpr struct {
  const char* name;
  PipeMaker makePipe;
  Waiter pollUntil;
} kForms[] = {
    {"chosen", makePipe, pollUntil},
    {"portable", portable::makePipe, portable::pollUntil},
};

bool hasFlag(int fd, int get, int flag) { return (fcntl(fd, get) & flag) != 0; }

TEST(PosixCompat, PipesHaveTheFlagsAskedForOnBothEnds) {
  for (const auto& form : kForms) {
    for (const int flags : {0, O_CLOEXEC, O_NONBLOCK, O_CLOEXEC | O_NONBLOCK}) {
      SCOPED_TRACE(std::string(form.name) + " flags " + std::to_string(flags));
      int fds[2] = {-1, -1};
      ASSERT_EQ(form.makePipe(fds, flags), 0);
      for (const int fd : fds) {
        EXPECT_EQ(hasFlag(fd, F_GETFD, FD_CLOEXEC), (flags & O_CLOEXEC) != 0);
        EXPECT_EQ(hasFlag(fd, F_GETFL, O_NONBLOCK), (flags & O_NONBLOCK) != 0);
      }
      char byte = 'k';
      EXPECT_EQ(write(fds[1], &byte, 1), 1);
      byte = 0;
      EXPECT_EQ(read(fds[0], &byte, 1), 1);
      EXPECT_EQ(byte, 'k');
      close(fds[0]);
      close(fds[1]);
    }
  }
}

TEST(PosixCompat, PollTimeoutsRoundUpToTheMillisecond) {
  const struct {
    timespec timeout;
    int ms;
  } cases[] = {
      {{0, 0}, 0},
      {{0, 1}, 1},
      {{0, 999'999}, 1},
      {{0, 1'000'000}, 1},
      {{0, 1'000'001}, 2},
      {{1, 999'999'999}, 2000},
      {{2'147'482, 999'000'000}, 2'147'482'999},
      {{2'147'483, 647'000'000}, INT_MAX},
      {{2'147'483, 647'000'001}, INT_MAX},  // beyond poll()'s reach: ends early, begun again
      {{-1, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeout.tv_sec) + " s " + std::to_string(c.timeout.tv_nsec));
    EXPECT_EQ(portable::pollMilliseconds(&c.timeout), c.ms);
  }
  EXPECT_EQ(portable::pollMilliseconds(nullptr), -1);
}

// The wait's end as the program sees it: no sooner than asked, on the clock
// the deadlines are taken from.
TEST(PosixCompat, TheWaitEndsNoSoonerThanItsTimeout) {
  for (const auto& form : kForms) {
    for (const long nanos : {1L, 999'999L, 1'000'001L, 2'500'000L}) {
      SCOPED_TRACE(std::string(form.name) + " " + std::to_string(nanos) + " ns");
      int fds[2];
      ASSERT_EQ(makePipe(fds, O_CLOEXEC), 0);
      pollfd p{fds[0], POLLIN, 0};
      const timespec timeout{0, nanos};
      const auto start = steady_clock::now();
      EXPECT_EQ(form.pollUntil(&p, 1, &timeout), 0);
      EXPECT_GE(steady_clock::now() - start, nanoseconds(nanos));
      close(fds[0]);
      close(fds[1]);
    }
  }
}

// A signal that comes just before the wait begins still ends it: its handler
// has written to the self-pipe, which the wait watches.
TEST(PosixCompat, ASignalJustBeforeTheWaitEndsIt) {
  ASSERT_TRUE(installSignalHandlers());
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.name);
    raise(SIGWINCH);
    pollfd p{signalWakeFd(), POLLIN, 0};
    EXPECT_EQ(form.pollUntil(&p, 1, nullptr), 1);
    EXPECT_NE(p.revents & POLLIN, 0);
    drainSignalWake();
  }
  removeSignalHandlers();
}

TEST(PosixCompat, TheAnonymousFileHasNoNameAndClosesOnExec) {
  TempDir dir;
  const std::string pattern = dir / "korvat-rc-XXXXXX";
  for (const int fd :
       {openAnonymousFile("korvat-test", pattern), portable::openAnonymousFile(pattern)}) {
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(hasFlag(fd, F_GETFD, FD_CLOEXEC));
    EXPECT_EQ(write(fd, "abc", 3), 3);
    char back[3] = {};
    EXPECT_EQ(pread(fd, back, 3, 0), 3);
    EXPECT_EQ(std::string(back, 3), "abc");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    close(fd);
  }
  EXPECT_EQ(portable::openAnonymousFile(dir / "missing/korvat-rc-XXXXXX"), -1);
}

}  // namespace
}  // namespace korvat
