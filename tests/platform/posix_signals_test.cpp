// The notes the signal handlers leave, and the self-pipe and the non-blocking
// descriptor that end a wait even for a signal that lands just before it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/posix/posix_compat.h"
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

// A note that comes between the wait's last look at the notes and its read
// must not leave the read blocking: it finds the descriptor non-blocking, until
// the wait makes it block again.
TEST_F(PosixSignals, ANoteBeforeABlockingReadKeepsItFromBlocking) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  interruptReadsOn(fds[0]);
  const unsigned before = notesLeft();
  raise(SIGCHLD);
  EXPECT_EQ(notesLeft(), before + 1);
  ASSERT_NE(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0);  // else the read would wait for ever
  char byte = 0;
  EXPECT_EQ(read(fds[0], &byte, 1), -1);
  EXPECT_EQ(errno, EAGAIN);
  resumeBlockingReads();
  EXPECT_EQ(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0);
  interruptReadsOn(-1);
  raise(SIGCHLD);
  EXPECT_EQ(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0);  // no longer this descriptor's business
  close(fds[0]);
  close(fds[1]);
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

// Every signal whose default quietly ends the process ends the program the
// way TERM does: noted, so the main flow gives the terminal back first.
class PosixEndSignals : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(installSignalHandlers()); }
  void TearDown() override { removeSignalHandlers(); }
};

TEST_P(PosixEndSignals, IsNotedAsTheEnd) {
  raise(GetParam());
  EXPECT_EQ(signalNotes().endSignal, GetParam());
  EXPECT_TRUE(wakeReadable());
}

std::string signalName(const testing::TestParamInfo<int>& info) {
  if (info.param >= SIGRTMIN) return "RTMIN_PLUS_" + std::to_string(info.param - SIGRTMIN);
  return sigabbrev_np(info.param);
}

// The real-time signals where the program takes them.
std::vector<int> quietSignals() {
  std::vector<int> signals{SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT};
  if (const SignalRange rt = realTimeSignals(); !rt.empty())
    signals.insert(signals.end(), {rt.first, rt.first + 5, rt.last});
  return signals;
}

INSTANTIATE_TEST_SUITE_P(Quiet, PosixEndSignals, testing::ValuesIn(quietSignals()), signalName);

TEST(PosixSignalsFromStart, ASignalFoundIgnoredStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old {};
  sigaction(SIGUSR1, &ignore, &old);
  ASSERT_TRUE(installSignalHandlers());
  raise(SIGUSR1);
  EXPECT_EQ(signalNotes().endSignal, 0);
  removeSignalHandlers();
  struct sigaction now {};
  sigaction(SIGUSR1, &old, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

constexpr int kTestedFlags =
    static_cast<int>(SA_SIGINFO | SA_RESTART | SA_NODEFER | SA_RESETHAND | SA_ONSTACK);
void someHandler(int /*signo*/) {}
void someInfoHandler(int /*signo*/, siginfo_t* /*info*/, void* /*context*/) {}

// A handler found at installation comes back at removal as it was: the
// function, the flags and the signals it blocks.
TEST(PosixSignalsFromStart, AHandlerFoundComesBackWithItsFlagsAndMask) {
  const struct {
    int signo;
    int flags;
    std::vector<int> blocked;
  } cases[] = {
      {SIGHUP, SA_SIGINFO | SA_RESTART, {SIGUSR1, SIGRTMIN + 3}},
      {SIGTERM, static_cast<int>(SA_NODEFER | SA_RESETHAND), {}},
      {SIGSEGV, SA_SIGINFO | SA_ONSTACK, {SIGINT, SIGTERM, SIGRTMAX}},
  };
  std::vector<struct sigaction> before;
  for (const auto& c : cases) {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    for (int b : c.blocked) sigaddset(&sa.sa_mask, b);
    sa.sa_flags = c.flags;
    if ((c.flags & SA_SIGINFO) != 0) sa.sa_sigaction = someInfoHandler;
    else sa.sa_handler = someHandler;
    struct sigaction old {};
    sigaction(c.signo, &sa, &old);
    before.push_back(old);
  }
  ASSERT_TRUE(installSignalHandlers());
  removeSignalHandlers();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(sigabbrev_np(c.signo));
    struct sigaction now {};
    sigaction(c.signo, &before[i], &now);
    if ((c.flags & SA_SIGINFO) != 0) EXPECT_EQ(now.sa_sigaction, someInfoHandler);
    else EXPECT_EQ(now.sa_handler, someHandler);
    EXPECT_EQ(now.sa_flags & kTestedFlags, c.flags);  // the C library may add its own
    for (int signo = 1; signo < NSIG; ++signo) {
      const bool wanted = std::find(c.blocked.begin(), c.blocked.end(), signo) != c.blocked.end();
      EXPECT_EQ(sigismember(&now.sa_mask, signo) == 1, wanted) << signo;
    }
  }
}

// Between the two steps a signal waits, blocked, and is noted as the rest are
// taken; the crash handlers are there from the first step. Ended before the
// second, the mask found at the start comes back.
TEST(PosixSignalsFromStart, SignalsHeldBeforeTheFirstFrameAreNotedAfterIt) {
  sigset_t before;
  sigprocmask(SIG_SETMASK, nullptr, &before);
  ASSERT_TRUE(beginSignalHandlers());
  struct sigaction now {};
  sigaction(SIGSEGV, nullptr, &now);
  EXPECT_NE(now.sa_handler, SIG_DFL);
  sigset_t held;
  sigprocmask(SIG_SETMASK, nullptr, &held);
  EXPECT_EQ(sigismember(&held, SIGSEGV), 0);
  raise(SIGWINCH);
  raise(SIGTERM);
  EXPECT_EQ(signalNotes().resizes, 0U);
  EXPECT_FALSE(wakeReadable());
  finishSignalHandlers();
  EXPECT_EQ(signalNotes().resizes, 1U);
  EXPECT_EQ(signalNotes().endSignal, SIGTERM);
  EXPECT_TRUE(wakeReadable());
  removeSignalHandlers();

  ASSERT_TRUE(beginSignalHandlers());
  raise(SIGWINCH);  // its default ignores it once the mask is back
  removeSignalHandlers();
  sigset_t after;
  sigprocmask(SIG_SETMASK, nullptr, &after);
  for (int signo = 1; signo < NSIG; ++signo)
    EXPECT_EQ(sigismember(&after, signo), sigismember(&before, signo)) << signo;
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGWINCH), 0);
}

// The crash handlers, QUIT's too, run on a stack of their own; the stack there
// was before comes back at removal.
TEST(PosixSignalsFromStart, CrashHandlersHaveAStackOfTheirOwn) {
  stack_t before{};
  ASSERT_EQ(sigaltstack(nullptr, &before), 0);
  ASSERT_TRUE(installSignalHandlers());
  stack_t stack{};
  ASSERT_EQ(sigaltstack(nullptr, &stack), 0);
  EXPECT_EQ(stack.ss_flags & SS_DISABLE, 0);
  EXPECT_NE(stack.ss_sp, before.ss_sp);
  EXPECT_GE(stack.ss_size, 64U * 1024U);
  for (int signo : {SIGSEGV, SIGBUS, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU}) {
    SCOPED_TRACE(sigabbrev_np(signo));
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    EXPECT_NE(now.sa_flags & SA_ONSTACK, 0);
  }
  removeSignalHandlers();
  ASSERT_EQ(sigaltstack(nullptr, &stack), 0);
  EXPECT_EQ(stack.ss_sp, before.ss_sp);
  EXPECT_EQ(stack.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
}

}  // namespace
}  // namespace korvat
