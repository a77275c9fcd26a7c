// The real terminal layer in a pseudo-terminal: a child process runs a small
// program on it while the test plays the terminal's other side, looks at the
// tty's modes and reads what the program wrote.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/command/posix_commands.h"
#include "platform/posix/posix_session.h"
#include "platform/posix/posix_terminal.h"
#include "platform/program_end.h"
#include "platform/vt/terminal_modes.h"

namespace korvat {
namespace {

constexpr std::string_view kReady = "PTY-READY";
constexpr std::string_view kEnterAlternate = "\x1b[?1049h";
constexpr std::string_view kLeaveAlternate = "\x1b[?1049l";
constexpr std::string_view kCursorShown = "\x1b[?25h";

using Program = std::function<void(Machine&)>;
using EnvChange = std::pair<const char*, std::optional<std::string>>;

void showReady(Machine& m) {
  for (std::size_t i = 0; i < kReady.size(); ++i)
    m.screen().ch(1, static_cast<int>(i) + 1) = static_cast<std::uint8_t>(kReady[i]);
  for (int c = 1; c <= kScreenCols; ++c) m.screen().attr(1, c) = 0x07;
}

Key nextKey(Machine& m) {
  for (;;) {
    if (const std::optional<Key> k = m.readKey()) return *k;
  }
}

// The test keeps its own descriptor for the child's end of the pty: a master
// read may report the slave closed before the last bytes written to it have
// come through, so the end is told by the child's pidfd instead, and a marker
// written after the child has gone shows when everything has been read.
class PtyChild {
 public:
  // `after` sees the program's exit status in the child and gives the real one.
  using After = std::function<int(int)>;

  explicit PtyChild(const Program& program, const std::vector<EnvChange>& env = {},
                    const After& after = nullptr) {
    winsize size{25, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    tcgetattr(slave_, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave_) != 0) _exit(120);
      runChild(program, env, after);
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ < 0) ADD_FAILURE() << "pidfd_open: " << std::strerror(errno);
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    closeMaster();
    for (int fd : {slave_, pidfd_}) {
      if (fd >= 0) close(fd);
    }
  }
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // Reads on until `needle` appears after the last text found; false when the
  // child has ended without writing it.
  bool readUntil(std::string_view needle) {
    for (;;) {
      const std::size_t at = output_.find(needle, mark_);
      if (at != std::string::npos) {
        mark_ = at + needle.size();
        return true;
      }
      if (!readSome()) return false;
    }
  }
  void readToEnd() {
    while (readSome()) {
    }
  }
  // Input reaches the slave's queue through the kernel's own worker, a moment
  // after write(); this waits until `count` bytes are queued there.
  void waitUntilQueued(int count) const {
    int queued = 0;
    while (ioctl(slave_, FIONREAD, &queued) == 0 && queued < count) sched_yield();
    EXPECT_GE(queued, count);
  }
  bool waitUntilStopped() const {
    int status = 0;
    while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    return WIFSTOPPED(status);
  }
  int wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
  }

  void send(std::string_view bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(unsigned short cols, unsigned short rows) const {
    const winsize size{rows, cols, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
  }
  void signal(int signo) const { kill(pid_, signo); }
  void closeMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  termios modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  const termios& before() const { return before_; }
  const std::string& output() const { return output_; }

 private:
  static constexpr std::string_view kAllRead = "<all read>";

  [[noreturn]] static void runChild(const Program& program, const std::vector<EnvChange>& env,
                                    const After& after) {
    setenv("TERM", "xterm-256color", 1);
    setenv("SHELL", "/bin/sh", 1);
    // A UTF-8 locale and the signals' defaults, whatever the runner had
    // (su -, cron, nohup).
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "C.UTF-8", 1);
    for (int signo = 1; signo < NSIG; ++signo) std::signal(signo, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    alarm(20);  // a child that hangs or spins dies, and the test fails
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    PosixCommands commands;
    const int status = runOnTerminal(commands, program);
    _exit(after ? after(status) : status);
  }

  // More output, or false once the child has gone and all it wrote is read.
  bool readSome() {
    if (ended_ || master_ < 0) return false;
    pollfd fds[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    if ((fds[0].revents & POLLIN) != 0) return readChunk();
    if ((fds[1].revents & POLLIN) == 0) return false;
    ended_ = true;
    const std::size_t from = output_.size();
    [[maybe_unused]] const ssize_t n = write(slave_, kAllRead.data(), kAllRead.size());
    while (output_.find(kAllRead, from) == std::string::npos && readChunk()) {
    }
    if (const std::size_t at = output_.find(kAllRead, from); at != std::string::npos)
      output_.erase(at, kAllRead.size());
    return false;
  }

  bool readChunk() {
    char buffer[4096];
    ssize_t n;
    do {
      n = read(master_, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool ended_ = false;
  termios before_{};
  std::string output_;
  std::size_t mark_ = 0;
};

void expectSameModes(const termios& actual, const termios& expected) {
  EXPECT_EQ(actual.c_iflag, expected.c_iflag);
  EXPECT_EQ(actual.c_oflag, expected.c_oflag);
  EXPECT_EQ(actual.c_cflag, expected.c_cflag);
  EXPECT_EQ(actual.c_lflag, expected.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i)
    EXPECT_EQ(actual.c_cc[i], expected.c_cc[i]) << "c_cc[" << i << "]";
}

std::string exitDescription(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

void expectExit(int status, int expected) {
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected)
      << exitDescription(status) << ", wanted exit status " << expected;
}

// Where `what` first occurs at or after `from`, npos if nowhere.
std::size_t find(const std::string& text, std::string_view what, std::size_t from = 0) {
  return text.find(what, from);
}

TEST(PosixTerminal, TakesTheTerminalAndGivesItBackExactly) {
  PtyChild child([](Machine& m) {
    showReady(m);
    nextKey(m);
    throw ProgramEnd{0, "bye"};
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  const termios raw = child.modes();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);

  child.send("x");
  child.readToEnd();
  expectExit(child.wait(), 0);
  expectSameModes(child.modes(), child.before());
  const std::string& out = child.output();
  const std::size_t ready = find(out, kReady);
  EXPECT_LT(find(out, kEnterAlternate), ready);
  const std::size_t leave = find(out, kLeaveAlternate, ready);
  ASSERT_NE(leave, std::string::npos) << "never left the alternate screen";
  const std::size_t frameEnd = find(out, "\x1b[?2026l", ready);
  EXPECT_LT(find(out, kCursorShown, frameEnd), leave) << "cursor not shown by the teardown";
  EXPECT_NE(find(out, "bye\r", leave), std::string::npos) << "farewell not on the normal screen";
}

// Bytes typed after the program's last read must not reach the user's shell.
TEST(PosixTerminal, InputLeftUnreadAtTheEndIsDropped) {
  PtyChild child(
      [](Machine& m) {
        showReady(m);
        nextKey(m);
        raise(SIGSTOP);  // the test types more meanwhile
        throw ProgramEnd{0, ""};
      },
      {},
      [](int status) {
        // What the shell would read next, raw so that no line end is needed.
        termios t{};
        tcgetattr(STDIN_FILENO, &t);
        cfmakeraw(&t);
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
        pollfd p{STDIN_FILENO, POLLIN, 0};
        return poll(&p, 1, 0) == 1 ? 77 : status;
      });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  child.send("x");
  ASSERT_TRUE(child.waitUntilStopped());
  child.send("stray");
  child.waitUntilQueued(5);
  child.signal(SIGCONT);
  child.readToEnd();
  expectExit(child.wait(), 0);  // 77: the stray bytes were still there
}

TEST(PosixTerminal, SigtermWhileWaitingEndsWith143AndRestores) {
  PtyChild child([](Machine& m) {
    showReady(m);
    nextKey(m);
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  child.signal(SIGTERM);
  child.readToEnd();
  expectExit(child.wait(), 128 + SIGTERM);
  expectSameModes(child.modes(), child.before());
  EXPECT_NE(find(child.output(), kLeaveAlternate, find(child.output(), kReady)), std::string::npos)
      << "output after the frame: "
      << ::testing::PrintToString(child.output().substr(find(child.output(), kReady)));
}

// waitForKey() sleeps in poll() with no timeout; only the self-pipe can
// wake it for a signal, which then counts as Ctrl+Break.
TEST(PosixTerminal, SigintWakesTheWaitAsABreak) {
  PtyChild child([](Machine& m) {
    showReady(m);
    while (!m.waitForKey()) {
      if (m.takeBreak()) throw ProgramEnd{42, ""};
    }
    throw ProgramEnd{1, ""};
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  child.signal(SIGINT);
  child.readToEnd();
  expectExit(child.wait(), 42);
}

TEST(PosixTerminal, CtrlCTypedIsABreakNotASignal) {
  PtyChild child([](Machine& m) {
    showReady(m);
    while (!m.takeBreak()) m.waitForKey();
    throw ProgramEnd{m.waitForKey() ? nextKey(m).code : 1, ""};
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  child.send("\x03q");
  child.readToEnd();
  expectExit(child.wait(), 'q');
}

// Once through SIGHUP, and once with SIGHUP held off, so that only reading
// can find the terminal gone; either way the program ends, and does not spin.
TEST(PosixTerminal, AHungUpTerminalEndsTheProgram) {
  for (const bool sighupBlocked : {false, true}) {
    SCOPED_TRACE(sighupBlocked ? "SIGHUP blocked" : "SIGHUP delivered");
    PtyChild child([sighupBlocked](Machine& m) {
      if (sighupBlocked) {
        sigset_t hup;
        sigemptyset(&hup);
        sigaddset(&hup, SIGHUP);
        sigprocmask(SIG_BLOCK, &hup, nullptr);
      }
      showReady(m);
      nextKey(m);
    });
    ASSERT_TRUE(child.readUntil(kReady)) << child.output();
    child.closeMaster();
    expectExit(child.wait(), 129);
  }
}

TEST(PosixTerminal, TooSmallShowsTheNoticeAndTheScreenComesBackWhenLargeEnough) {
  PtyChild child([](Machine& m) {
    showReady(m);
    nextKey(m);
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  child.resize(40, 10);
  ASSERT_TRUE(child.readUntil("KORVAT needs a terminal of at least\r\n80 x 25 (now 40 x 10)"))
      << child.output();
  child.resize(100, 30);
  ASSERT_TRUE(child.readUntil(kReady)) << "no repaint after the resize";
  child.send("x");
  child.readToEnd();
  expectExit(child.wait(), 0);
}

TEST(PosixTerminal, ACommandGetsTheNormalTerminalAndTheScreenIsDrawnAgain) {
  PtyChild child([](Machine& m) {
    showReady(m);
    m.runCommand("printf 'CMD-RUNNING\\n'; read line");
    nextKey(m);
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  ASSERT_TRUE(child.readUntil("CMD-RUNNING")) << child.output();
  expectSameModes(child.modes(), child.before());
  const std::size_t running = find(child.output(), "CMD-RUNNING");
  EXPECT_LT(find(child.output(), kLeaveAlternate), running);
  child.send("\n");
  ASSERT_TRUE(child.readUntil(kEnterAlternate)) << child.output();
  ASSERT_TRUE(child.readUntil(kReady)) << "screen not drawn again after the command";
  child.send("x");
  child.readToEnd();
  expectExit(child.wait(), 0);
}

std::size_t occurrences(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each giving-back clears the screen in plain colours just before the
// alternate screen is left; each taking (start, after the command, after a
// resize) puts the frames' modes in force before the screen is drawn.
TEST(PosixTerminal, GivesBackClearedAndTakesBackWithTheFramesModes) {
  PtyChild child([](Machine& m) {
    showReady(m);
    m.runCommand("true");
    nextKey(m);
    throw ProgramEnd{0, "bye"};
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  ASSERT_TRUE(child.readUntil(kReady)) << "no repaint after the command";
  child.resize(81, 25);
  ASSERT_TRUE(child.readUntil(kReady)) << "no repaint after the resize";
  child.send("x");
  child.readToEnd();
  expectExit(child.wait(), 0);
  const std::string& out = child.output();
  const std::string clearedLeave = std::string("\x1b[0m\x1b[r\x1b[H\x1b[2J") +
                                   std::string(kCursorShown) + std::string(kLeaveAlternate);
  EXPECT_EQ(occurrences(out, kLeaveAlternate), 2u);
  EXPECT_EQ(occurrences(out, clearedLeave), 2u) << ::testing::PrintToString(out);
  EXPECT_EQ(occurrences(out, kFrameModes), 3u) << ::testing::PrintToString(out);
  for (std::size_t at = find(out, kFrameModes); at != std::string::npos;
       at = find(out, kFrameModes, at + 1)) {
    EXPECT_NE(find(out, kReady, at), std::string::npos) << "modes set after the last frame";
  }
  EXPECT_NE(find(out, "bye\r", find(out, clearedLeave)), std::string::npos);
}

// The command is told too, and may finish in its own way before the program ends.
TEST(PosixTerminal, SigtermDuringACommandIsPassedOnAndEndsTheProgramAfterIt) {
  PtyChild child([](Machine& m) {
    showReady(m);
    m.runCommand(
        "trap 'printf CMD-TOLD\\\\n; exit 0' TERM; kill -TERM $PPID; while :; do sleep 0.1; done");
    throw ProgramEnd{0, ""};
  });
  child.readToEnd();
  expectExit(child.wait(), 128 + SIGTERM);
  expectSameModes(child.modes(), child.before());
  EXPECT_NE(find(child.output(), "CMD-TOLD"), std::string::npos) << "the command was not told";
}

// The program ignores some signals and catches others; a command must find
// them all as they were before the program started (here: the defaults).
TEST(PosixTerminal, ACommandStartsWithTheSignalsTheProgramFound) {
  PtyChild child([](Machine& m) {
    for (int signo : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
      const CommandResult r = m.runCommand("kill -" + std::string(sigabbrev_np(signo)) + " $$");
      if (r.status != 128 + signo) throw ProgramEnd{signo, ""};
    }
    throw ProgramEnd{0, ""};
  });
  child.readToEnd();
  expectExit(child.wait(), 0);  // otherwise: the number of the signal the command did not die of
}

TEST(PosixTerminal, AFailedCommandHoldsItsOutputForOneKeyAndKeepsTheRest) {
  PtyChild child([](Machine& m) {
    showReady(m);
    const std::string prompt = "HOLD-PROMPT";
    m.runCommand("printf 'CMD-OUTPUT'; exit 3", &prompt);
    throw ProgramEnd{nextKey(m).code, ""};
  });
  ASSERT_TRUE(child.readUntil("HOLD-PROMPT")) << child.output();
  const std::string& out = child.output();
  EXPECT_LT(find(out, kLeaveAlternate), find(out, "CMD-OUTPUT"));
  EXPECT_LT(find(out, "CMD-OUTPUT"), find(out, "HOLD-PROMPT"));
  child.send("ab");
  child.readToEnd();
  expectExit(child.wait(), 'b');
  EXPECT_NE(find(child.output(), kEnterAlternate, find(child.output(), "HOLD-PROMPT")),
            std::string::npos);
}

TEST(PosixTerminal, RefusesADumbTerminalBeforeChangingAnything) {
  const std::optional<std::string> terms[] = {"dumb", "", std::nullopt};
  for (const auto& term : terms) {
    SCOPED_TRACE(term ? "TERM=" + *term : "TERM unset");
    PtyChild child([](Machine&) { ADD_FAILURE() << "the program ran"; }, {{"TERM", term}});
    child.readToEnd();
    expectExit(child.wait(), 1);
    EXPECT_TRUE(child.output().starts_with("korvat: ")) << child.output();
    EXPECT_EQ(find(child.output(), "\x1b"), std::string::npos) << "the terminal was changed";
    expectSameModes(child.modes(), child.before());
  }
}

TEST(PosixTerminal, RefusesToRunWithoutATerminal) {
  int errPipe[2];
  ASSERT_EQ(pipe(errPipe), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    setenv("TERM", "xterm", 1);
    PosixCommands commands;
    _exit(runOnTerminal(commands, [](Machine&) { _exit(99); }));
  }
  close(errPipe[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(n));
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  expectExit(status, 1);
  EXPECT_EQ(message, "korvat: standard input and output must be a terminal\n");
}

class PosixTerminalCrash : public ::testing::TestWithParam<int> {};

TEST_P(PosixTerminalCrash, RestoresTheTerminalAndDiesOfTheSignal) {
  const int signo = GetParam();
  PtyChild child([signo](Machine& m) {
    showReady(m);
    nextKey(m);
    raise(signo);
  });
  ASSERT_TRUE(child.readUntil(kReady)) << child.output();
  child.send("x");
  child.readToEnd();
  const int status = child.wait();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own handler, put back and raised again, reports and exits.
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0))
      << exitDescription(status);
#else
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << exitDescription(status);
#endif
  expectSameModes(child.modes(), child.before());
  EXPECT_NE(find(child.output(), kLeaveAlternate, find(child.output(), kReady)), std::string::npos)
      << "output after the frame: "
      << ::testing::PrintToString(child.output().substr(find(child.output(), kReady)));
}

INSTANTIATE_TEST_SUITE_P(PosixCrashSignals, PosixTerminalCrash,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
}  // namespace korvat
