/*
 * Runs a program on a pseudo-terminal and plays the terminal for it in a single thread. The
 * constructor sets up the screen, opens the terminal, forks, and waits for the child's error pipe
 * to tell whether exec worked. After that, output moves when a call drains it: drainMaster() logs
 * each chunk, feeds it to the screen and writes the screen's replies back. The waits are loops
 * around pump() and tryReap(), which share the deadline helpers. Once tryReap() has collected the
 * child, reaped_ keeps later calls from waiting for or signalling that pid again.
 */
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "support/child_plan.h"
#include "support/keys.h"

namespace korvat::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// One pump stops after this much, so a program that never stops writing cannot
// keep a wait from looking at the screen.
constexpr std::size_t kDrainLimit = 1 << 20;
// How often a wait looks whether the program has ended while it is silent.
constexpr std::chrono::milliseconds kReapSlice{10};

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Reads the present flags first and adds to them, so flags already set on fd survive.
void setFlag(int fd, int getCmd, int setCmd, int flag) {
  int flags = ::fcntl(fd, getCmd);
  if (flags < 0 || ::fcntl(fd, setCmd, flags | flag) < 0) {
    throwErrno("fcntl");
  }
}

// A negative timeout would make poll() wait for ever, so it becomes 0.
int pollTimeout(std::chrono::milliseconds timeout) {
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, timeout.count()));
}

// Rounds up, so 0.4 ms left counts as 1 ms and a wait does not give up or spin before its
// deadline.
std::chrono::milliseconds leftUntil(Clock::time_point deadline) {
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
}

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;
};

Pipe makePipe() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) < 0) {
    throwErrno("pipe2");
  }
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

UniqueFd openNullInput() {
  UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    throwErrno("open /dev/null");
  }
  return fd;
}

winsize sizeOf(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  return size;
}

}  // namespace

// screen_ is built from options_, not from the moved-from parameter, which works because options_
// is declared before it.
PtySession::PtySession(Options options)
    : options_(std::move(options)),
      screen_(options_.rows, options_.cols, options_.alternateScreen) {
  if (options_.keyboardProtocol) screen_.knowKeyboardProtocol();
  if (options_.scrollInDefaultColours) screen_.scrollInDefaultColours();
  if (options_.answers) screen_.answerAs(*options_.answers);
  if (!options_.decodesUtf8) screen_.decodeLatin1();
  screen_.rewriteBytes(options_.rewrites);
  start();
}

// The second kill reaches the program even if it leads no group. SIGKILL cannot be caught, so the
// blocking waitpid() below can count on an end.
PtySession::~PtySession() {
  if (pid_ > 0 && !reaped_) {
    ::kill(-pid_, SIGKILL);  // the program and anything it started in its group
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void PtySession::start() {
  if (options_.argv.empty()) {
    throw std::invalid_argument("PtySession needs a program to run");
  }
  openTerminal();
  ChildFds fds{slave_.get(), -1, -1, -1};
  UniqueFd devNull;
  // Local, so the parent's copy closes when start() returns; if it stayed open, drainPipe() would
  // not see the end of the pipe.
  UniqueFd pipeWrite;
  if (options_.stdinNotTty) {
    devNull = openNullInput();
    pipeWrite = openOutputPipe();
    fds.stdinFd = devNull.get();
    fds.stdoutFd = pipeWrite.get();
  }
  auto [errorRead, errorWrite] = makePipe();
  fds.errorPipe = errorWrite.get();

  // Built before fork(), so an exception from its construction leaves through this constructor and
  // not from a second copy of the test.
  const ChildPlan plan(options_);
  pid_ = ::fork();
  if (pid_ < 0) {
    throwErrno("fork");
  }
  if (pid_ == 0) {
    // Must not return, or the child would go on into the parent's code below.
    plan.run(fds);
  }
  // The read in failStart() ends when the last write end closes. Exec closes the child's copy
  // through O_CLOEXEC; this closes the parent's, without which a successful start would hang.
  errorWrite.reset();
  failStart(errorRead.get());
}

// The parent keeps the slave side open too, so the settings can be read after the
// program has gone.
void PtySession::openTerminal() {
  winsize size = sizeOf(options_.rows, options_.cols);
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) < 0) {
    throwErrno("openpty");
  }
  master_.reset(master);
  slave_.reset(slave);
  // Close-on-exec, or another session's child would hold this terminal open.
  setFlag(master, F_GETFD, F_SETFD, FD_CLOEXEC);
  setFlag(slave, F_GETFD, F_SETFD, FD_CLOEXEC);
  // Lets drainMaster() stop at EAGAIN when nothing has come. The slave is left blocking, as a
  // program expects of its terminal.
  setFlag(master, F_GETFL, F_SETFL, O_NONBLOCK);
  if (::tcgetattr(slave, &termiosBefore_) < 0) {
    throwErrno("tcgetattr");
  }
}

UniqueFd PtySession::openOutputPipe() {
  auto [readEnd, writeEnd] = makePipe();
  setFlag(readEnd.get(), F_GETFL, F_SETFL, O_NONBLOCK);
  pipeRead_ = std::move(readEnd);
  // A structured binding is not moved implicitly on return, so std::move is needed to hand over
  // ownership.
  return std::move(writeEnd);
}

// Reads the child's report: nothing means exec succeeded.
void PtySession::failStart(int errorPipe) {
  std::array<char, 64> report{};
  ssize_t got = 0;
  do {
    got = ::read(errorPipe, report.data(), report.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    return;
  }
  // The constructor is about to throw, so the destructor will not run; the child has to be reaped
  // here or it stays a zombie.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  reaped_ = true;
  throw std::runtime_error(
      "cannot start " + options_.argv[0] + ": " +
      ChildPlan::describeFailure(report.data(), static_cast<std::size_t>(got)));
}

// With a timeout of 0 this drains once and returns. Otherwise it alternates draining and polling
// until bytes arrive or time runs out, and a signal that interrupts poll() just leads to another
// round.
std::size_t PtySession::pump(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Read first, without poll: data the child wrote just before it ended may not
    // yet be flagged as readable, but read() waits for the kernel to hand it over.
    std::size_t got = drain();
    auto left = leftUntil(deadline);
    if (got > 0 || left.count() <= 0) {
      return got;
    }
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    if (master_.valid() && !masterEof_) {
      fds[count++] = pollfd{master_.get(), POLLIN, 0};
    }
    if (pipeRead_.valid()) {
      fds[count++] = pollfd{pipeRead_.get(), POLLIN, 0};
    }
    if (count == 0 || ::poll(fds.data(), count, pollTimeout(left)) == 0) {
      return 0;
    }
  }
}

std::size_t PtySession::drain() { return drainMaster() + drainPipe(); }

std::size_t PtySession::drainMaster() {
  std::size_t total = 0;
  std::array<char, 65536> buffer;
  // The limit is tested before each read, so one call can pass it by up to one buffer less a byte.
  while (master_.valid() && !masterEof_ && total < kDrainLimit) {
    ssize_t n = ::read(master_.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // EAGAIN: nothing more now. EIO or 0: no slave side open any more.
      masterEof_ = !(n < 0 && errno == EAGAIN);
      break;
    }
    std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    output_.append(chunk, Clock::now());
    screen_.feed(chunk);
    total += chunk.size();
    // Replies go out before the next read, so a program waiting for an answer gets it while its
    // output is still being drained.
    std::string replies = screen_.takeReplies();
    if (!replies.empty()) {
      // No pumping here: writeToMaster() would call drain() and re-enter this loop in the middle
      // of a chunk.
      writeToMaster(replies, false);
    }
  }
  return total;
}

std::size_t PtySession::drainPipe() {
  std::size_t total = 0;
  std::array<char, 4096> buffer;
  while (pipeRead_.valid()) {
    ssize_t n = ::read(pipeRead_.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n == 0) {
      pipeRead_.reset();  // every writer has closed it
    }
    if (n <= 0) {
      break;
    }
    pipeOutput_.append(buffer.data(), static_cast<std::size_t>(n));
    total += static_cast<std::size_t>(n);
  }
  return total;
}

bool PtySession::waitFor(const Predicate& until, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before any reading, so a condition that already holds succeeds even with a timeout of
    // 0.
    if (until(screen_)) {
      return true;
    }
    auto left = leftUntil(deadline);
    if (left.count() <= 0) {
      return false;
    }
    // The parent's own slave_ keeps the terminal open, so the program's end does not show as an
    // end of output. It is looked for after each silent slice of at most 10 ms.
    if (pump(std::min(left, kReapSlice)) == 0 && tryReap()) {
      // The program may have written between the last pump and its end, so that output is taken in
      // before the final verdict.
      pump();
      return until(screen_);
    }
  }
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([text](const VirtualTerminal& term) { return term.contains(text); }, timeout);
}

bool PtySession::waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // A full quiet period must still fit: with quiet 100 ms and timeout 5000 ms, the last one can
  // begin at 4900 ms. Each arrival of output starts a new period.
  while (leftUntil(deadline) >= quiet) {
    if (pump(quiet) == 0) {
      return true;
    }
  }
  return false;
}

void PtySession::send(std::string_view bytes) { writeToMaster(bytes, true); }

void PtySession::up() { send(keys::kUp); }
void PtySession::down() { send(keys::kDown); }
void PtySession::left() { send(keys::kLeft); }
void PtySession::right() { send(keys::kRight); }
void PtySession::enter() { send(keys::kEnter); }
// With the keyboard protocol's first flag on, Esc comes as a sequence of its own.
void PtySession::esc() { send((screen_.keyboardFlags() & 1) != 0 ? "\x1b[27u" : keys::kEsc); }

// The terminal's input queue is small; while it is full, keep reading output, or a
// program blocked on writing would never come back to read.
void PtySession::writeToMaster(std::string_view bytes, bool mayPump) {
  if (!master_.valid()) {
    throw std::logic_error("the terminal has been hung up");
  }
  // One deadline covers the whole of bytes, however many partial writes it takes.
  const auto deadline = Clock::now() + kDefaultTimeout;
  while (!bytes.empty()) {
    ssize_t n = ::write(master_.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throwErrno("write to the terminal");
    }
    if (leftUntil(deadline).count() <= 0) {
      throw std::runtime_error("the program does not read its input");
    }
    pollfd fd{master_.get(), POLLOUT, 0};
    ::poll(&fd, 1, pollTimeout(kReapSlice));
    if (mayPump) {
      drain();
    }
  }
}

// The screen changes size before the kernel is told, so what the program draws on SIGWINCH meets a
// screen of the new size.
void PtySession::resize(int rows, int cols) {
  drain();  // what was written for the old size is shown at the old size
  screen_.resize(rows, cols);
  winsize size = sizeOf(rows, cols);
  if (::ioctl(master_.get(), TIOCSWINSZ, &size) < 0) {
    throwErrno("TIOCSWINSZ");
  }
}

void PtySession::resizeUnread(int rows, int cols) {
  winsize size = sizeOf(rows, cols);
  if (::ioctl(master_.get(), TIOCSWINSZ, &size) < 0) {
    throwErrno("TIOCSWINSZ");
  }
}

std::size_t PtySession::unreadOutput() const {
  int pending = 0;
  // A failed query also gives 0, unlike termiosNow(), which throws.
  if (::ioctl(master_.get(), FIONREAD, &pending) < 0) return 0;
  return static_cast<std::size_t>(pending);
}

termios PtySession::termiosNow() const {
  termios now{};
  if (::tcgetattr(slave_.get(), &now) < 0) {
    throwErrno("tcgetattr");
  }
  return now;
}

// Written to the slave side, the bytes come back through the master, so the log and the screen
// take them like the program's own output.
void PtySession::writeFromOutside(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(slave_.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      throwErrno("write to the terminal from outside");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Drains first, since unread output is lost with the descriptor. Afterwards send() throws, while
// the pipe can still be read.
void PtySession::closeMaster() {
  drain();
  master_.reset();
}

bool PtySession::running() { return !tryReap(); }

void PtySession::kill(int sig) {
  // Reaping first avoids signalling a pid that has been collected and may belong to another
  // process by now.
  if (!tryReap()) {
    ::kill(pid_, sig);
  }
}

// Keeps reading while it waits, because a program blocked on a full terminal could not reach its
// exit. On timeout exit_ is returned as it stands, and the program is left running.
ExitResult PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!tryReap()) {
    auto left = leftUntil(deadline);
    if (left.count() <= 0) {
      return exit_;
    }
    pump(std::min(left, kReapSlice));
  }
  pump();
  return exit_;
}

bool PtySession::tryReap() {
  if (reaped_) {
    return true;
  }
  int status = 0;
  rusage usage{};
  // WNOHANG gives 0 while the program still runs, which leaves reaped_ false. A child can be
  // collected once, so its status and usage are stored in exit_ at that moment.
  pid_t got = ::wait4(pid_, &status, WNOHANG, &usage);
  if (got == pid_) {
    exit_ = ExitResult::fromWait(status, usage);
    reaped_ = true;
  }
  return reaped_;
}

}  // namespace korvat::e2e
