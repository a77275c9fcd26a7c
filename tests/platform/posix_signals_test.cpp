// The notes the signal handlers leave, and the self-pipe that wakes poll()
// even for a signal that lands just before it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include "platform/posix/posix_signals.h"

namespace korvat {
namespace {

bool wakeReadable() {
  pollfd p{signalWakeFd(), POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

class PosixSignals : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(installSignalHandlers()); }
  void TearDown() override { removeSignalHandlers(); }
};

TEST_F(PosixSignals, EachSignalLeavesItsNoteAndWakesThePipe) {
  const struct {
    int signo;
    SignalNotes notes;
  } steps[] = {
      {SIGWINCH, {0, 1, 0}},      {SIGINT, {1, 1, 0}},       {SIGINT, {2, 1, 0}},
      {SIGTERM, {2, 1, SIGTERM}}, {SIGHUP, {2, 1, SIGTERM}},  // the first end signal is the one
                                                              // that counts
  };
  EXPECT_FALSE(wakeReadable());
  for (const auto& s : steps) {
    SCOPED_TRACE(sigabbrev_np(s.signo));
    raise(s.signo);
    const SignalNotes n = signalNotes();
    EXPECT_EQ(n.interrupts, s.notes.interrupts);
    EXPECT_EQ(n.resizes, s.notes.resizes);
    EXPECT_EQ(n.endSignal, s.notes.endSignal);
    EXPECT_TRUE(wakeReadable());
    drainSignalWake();
    EXPECT_FALSE(wakeReadable());
  }
}

TEST_F(PosixSignals, RemovingPutsTheOldDispositionsBack) {
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  removeSignalHandlers();
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  EXPECT_EQ(signalWakeFd(), -1);
  EXPECT_EQ(signalNotes().endSignal, 0);
}

}  // namespace
}  // namespace korvat
