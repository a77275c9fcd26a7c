#include "platform/posix/posix_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>

#include "platform/posix/posix_compat.h"
#include "platform/posix/process_setup.h"

namespace korvat {
namespace {

static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// Note: counted or taken as the end, with a wake; the main flow acts on it.
// Crash: the terminal put back at once, then the signal's own course.
enum class Treatment { Note, Ignore, Crash };

struct Managed {
  int signo;
  Treatment treatment;
  // Taken over only from the default action: a signal the user's shell or a
  // tool has set to be ignored or handled (nohup, a profiler) stays as it is.
  bool onlyFromDefault = false;
};

// Every signal whose default ends the process, and WINCH. The signals of a
// failed write (ignored, as in --batch) and the real-time signals come on top,
// at installation (the latter's range is known only then).
constexpr std::array kManaged{
    Managed{SIGTERM, Treatment::Note},         Managed{SIGHUP, Treatment::Note},
    Managed{SIGINT, Treatment::Note},          Managed{SIGWINCH, Treatment::Note},
    Managed{SIGCHLD, Treatment::Note},         Managed{SIGTSTP, Treatment::Note, true},
    Managed{SIGCONT, Treatment::Note, true},   Managed{SIGUSR1, Treatment::Note, true},
    Managed{SIGUSR2, Treatment::Note, true},   Managed{SIGALRM, Treatment::Note, true},
    Managed{SIGVTALRM, Treatment::Note, true}, Managed{SIGPROF, Treatment::Note, true},
    Managed{SIGIO, Treatment::Note, true},
#ifdef SIGPWR
    Managed{SIGPWR, Treatment::Note, true},
#endif
#ifdef SIGSTKFLT
    Managed{SIGSTKFLT, Treatment::Note, true},
#endif
    Managed{SIGSEGV, Treatment::Crash},        Managed{SIGABRT, Treatment::Crash},
    Managed{SIGBUS, Treatment::Crash},         Managed{SIGFPE, Treatment::Crash},
    Managed{SIGILL, Treatment::Crash},         Managed{SIGQUIT, Treatment::Crash, true},
    Managed{SIGTRAP, Treatment::Crash, true},  Managed{SIGSYS, Treatment::Crash, true},
    Managed{SIGXCPU, Treatment::Crash, true},
#ifdef SIGEMT
    Managed{SIGEMT, Treatment::Crash, true},
#endif
};

// A signal's action as it was, in 24 bytes: a struct sigaction for each
// signal (152 bytes, most of them an unused sigset_t) would dirty pages of
// every process.
struct SavedAction {
  union {
    void (*plain)(int) = SIG_DFL;
    void (*info)(int, siginfo_t*, void*);
  } handler;                   // info when flags hold SA_SIGINFO
  std::bitset<NSIG - 1> mask;  // bit n - 1 for signal n
  int flags = 0;
};

bool atDefault(const struct sigaction& sa) {
  return (sa.sa_flags & SA_SIGINFO) == 0 && sa.sa_handler == SIG_DFL;
}

// The mask matters only to a handler: for the default action or SIG_IGN it is
// not kept, which spares a look at every signal for most of them.
SavedAction saved(const struct sigaction& sa) {
  SavedAction action;
  action.flags = sa.sa_flags;
  if ((sa.sa_flags & SA_SIGINFO) != 0) action.handler.info = sa.sa_sigaction;
  else action.handler.plain = sa.sa_handler;
  if ((sa.sa_flags & SA_SIGINFO) == 0 && (sa.sa_handler == SIG_DFL || sa.sa_handler == SIG_IGN))
    return action;
  for (int signo = 1; signo < NSIG; ++signo)
    action.mask[static_cast<std::size_t>(signo - 1)] = sigismember(&sa.sa_mask, signo) == 1;
  return action;
}

// Only async-signal-safe calls: a crash handler restores with it.
struct sigaction restored(const SavedAction& action) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  if (action.mask.any()) {
    for (int signo = 1; signo < NSIG; ++signo)
      if (action.mask[static_cast<std::size_t>(signo - 1)]) sigaddset(&sa.sa_mask, signo);
  }
  sa.sa_flags = action.flags;
  if ((action.flags & SA_SIGINFO) != 0) sa.sa_sigaction = action.handler.info;
  else sa.sa_handler = action.handler.plain;
  return sa;
}

// Indexed by signal number: what was there before, and whether it was taken.
std::array<SavedAction, NSIG> gOriginal{};
std::array<bool, NSIG> gTaken{};
bool gInstalled = false;
bool gLeadsSession = false;   // read once: the program never changes its session
bool gCatchingStops = false;  // TSTP's action is the note's now
int gWakeRead = -1;
std::atomic<int> gWakeWrite{-1};

std::atomic<unsigned> gInterrupts{0};
std::atomic<unsigned> gResizes{0};
std::atomic<int> gEndSignal{0};
std::atomic<unsigned> gStops{0};
std::atomic<unsigned> gContinues{0};

// Crash handlers run here, so that a stack overflow can still restore. A
// mapping of its own: in .bss it would push the small variables after it onto
// a page of their own, dirty in every process.
constexpr std::size_t kCrashStackSize = std::size_t{256} * 1024;
void* gCrashStack = nullptr;
stack_t gOriginalStack{};

// The emergency restore's state is written only while disarmed.
std::atomic<bool> gArmed{false};
int gEmergencyOut = -1;
int gEmergencyModesFd = -1;
termios gEmergencyModes{};
const char* gEmergencyText = nullptr;
std::size_t gEmergencyLength = 0;

void wake() {
  const int fd = gWakeWrite.load();
  if (fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);  // a full pipe wakes anyway
}

// The descriptor a wait may block in read() on, and whether a note made it
// non-blocking since the wait last made it block again.
std::atomic<int> gBlockingReads{-1};
std::atomic<bool> gReadsInterrupted{false};
std::atomic<unsigned> gNotesLeft{0};

// fcntl() is async-signal-safe.
void setNonBlocking(int fd, bool nonBlocking) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || ((flags & O_NONBLOCK) != 0) == nonBlocking) return;
  fcntl(fd, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// The read that waits returns EAGAIN once restarted, and one that comes after
// the note does not wait at all.
void interruptReads() {
  const int fd = gBlockingReads.load();
  if (fd < 0) return;
  setNonBlocking(fd, true);
  gReadsInterrupted.store(true);
}

void onNoteSignal(int signo) {
  const int savedErrno = errno;
  if (signo == SIGINT) {
    gInterrupts.fetch_add(1);
  } else if (signo == SIGWINCH) {
    gResizes.fetch_add(1);
  } else if (signo == SIGCHLD) {
    // Only the wake: a command's end or stop is for waitpid() to tell.
  } else if (signo == SIGTSTP) {
    gStops.fetch_add(1);
  } else if (signo == SIGCONT) {
    gContinues.fetch_add(1);
  } else {
    int none = 0;
    gEndSignal.compare_exchange_strong(none, signo);
  }
  gNotesLeft.fetch_add(1);
  wake();
  interruptReads();
  errno = savedErrno;
}

// The terminal's descriptor does not block, so a terminal that is slow to
// take the text gets a short while, one that takes nothing cannot hold the
// crash up.
void writeEmergencyText() {
  const char* rest = gEmergencyText;
  std::size_t left = gEmergencyLength;
  for (int waits = 0; left > 0 && waits < 10;) {
    const ssize_t n = write(gEmergencyOut, rest, left);
    if (n > 0) {
      rest += n;
      left -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd room{gEmergencyOut, POLLOUT, 0};
      poll(&room, 1, 50);
      ++waits;
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

void onCrashSignal(int signo) {
  if (gArmed.exchange(false)) {
    writeEmergencyText();
    tcsetattr(gEmergencyModesFd, TCSANOW, &gEmergencyModes);
  }
  // The old action back, then the signal again: it is delivered on return
  // (or, for a fault, when the instruction runs again).
  if (signo > 0 && signo < NSIG && gTaken[static_cast<std::size_t>(signo)]) {
    const struct sigaction original = restored(gOriginal[static_cast<std::size_t>(signo)]);
    sigaction(signo, &original, nullptr);
  }
  raise(signo);
}

struct sigaction actionFor(Treatment treatment) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  switch (treatment) {
    case Treatment::Note:
      sa.sa_handler = onNoteSignal;
      sa.sa_flags = SA_RESTART;
      break;
    case Treatment::Ignore:
      sa.sa_handler = SIG_IGN;
      break;
    case Treatment::Crash:
      sa.sa_handler = onCrashSignal;
      sa.sa_flags = SA_ONSTACK;
      break;
  }
  return sa;
}

template <typename Each>
void forEachManaged(Each each) {
  for (const Managed& m : kManaged) each(m);
  for (const int signo : kWriteFailureSignals) each(Managed{signo, Treatment::Ignore});
  const SignalRange realTime = realTimeSignals();
  for (int signo = realTime.first; signo <= realTime.last; ++signo)
    each(Managed{signo, Treatment::Note, true});
}

// One call a signal, which sets the action and reads the old one; the rare
// signal found ignored or handled that is not to be taken from there gets its
// action back at once. The signals are blocked meanwhile (but for the crashes
// once theirs are taken), so none is caught in between: one that came stays
// pending, and is thrown away where the action put back ignores it.
void take(const Managed& m) {
  const auto i = static_cast<std::size_t>(m.signo);
  if (m.signo <= 0 || m.signo >= NSIG || gTaken[i]) return;
  const struct sigaction sa = actionFor(m.treatment);
  struct sigaction old {};
  if (sigaction(m.signo, &sa, &old) < 0) return;
  if (m.onlyFromDefault && !atDefault(old)) {
    sigaction(m.signo, &old, nullptr);
    return;
  }
  gOriginal[i] = saved(old);
  gTaken[i] = true;
}

// The mask found at installation, while the signals other than the crashes
// wait for their handlers.
sigset_t gMaskBefore;
bool gHolding = false;

// A fault cannot wait: blocked, it would kill with its default action, so the
// crash handlers come first and their signals are never held back.
void takeCrashesHoldingTheRest() {
  sigset_t held;
  sigfillset(&held);
  sigprocmask(SIG_BLOCK, &held, &gMaskBefore);
  gHolding = true;
  for (const Managed& m : kManaged) {
    if (m.treatment != Treatment::Crash) continue;
    take(m);
    if (sigismember(&gMaskBefore, m.signo) == 0) sigdelset(&held, m.signo);
  }
  sigprocmask(SIG_SETMASK, &held, nullptr);
}

// What came meanwhile is delivered to its handler as the mask goes back.
void takeTheRest() {
  if (!gHolding) return;
  forEachManaged([](const Managed& m) {
    if (m.treatment != Treatment::Crash) take(m);
  });
  gHolding = false;
  sigprocmask(SIG_SETMASK, &gMaskBefore, nullptr);
}

void putBackAll() {
  for (std::size_t i = 1; i < gTaken.size(); ++i) {
    if (!gTaken[i]) continue;
    const struct sigaction original = restored(gOriginal[i]);
    sigaction(static_cast<int>(i), &original, nullptr);
  }
}

bool useCrashStack() {
  gCrashStack =
      mmap(nullptr, kCrashStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (gCrashStack == MAP_FAILED) {
    gCrashStack = nullptr;
    return false;
  }
  stack_t ours{};
  ours.ss_sp = gCrashStack;
  ours.ss_size = kCrashStackSize;
  sigaltstack(&ours, &gOriginalStack);
  return true;
}

void dropCrashStack() {
  sigaltstack(&gOriginalStack, nullptr);
  munmap(gCrashStack, kCrashStackSize);
  gCrashStack = nullptr;
}

bool makeWakePipe() {
  int fds[2];
  if (makePipe(fds, O_CLOEXEC | O_NONBLOCK) < 0) return false;
  gWakeRead = fds[0];
  gWakeWrite.store(fds[1]);
  return true;
}

void closeWakePipe() {
  const int writeEnd = gWakeWrite.exchange(-1);
  close(writeEnd);
  close(gWakeRead);
  gWakeRead = -1;
}

}  // namespace

bool beginSignalHandlers() {
  if (gInstalled) return true;
  if (!makeWakePipe()) return false;
  if (!useCrashStack()) {
    closeWakePipe();
    return false;
  }
  gInterrupts.store(0);
  gResizes.store(0);
  gEndSignal.store(0);
  gStops.store(0);
  gContinues.store(0);
  gTaken.fill(false);
  takeCrashesHoldingTheRest();
  gCatchingStops = false;
  gInstalled = true;
  return true;
}

void finishSignalHandlers() {
  if (!gInstalled || !gHolding) return;
  takeTheRest();
  gCatchingStops = gTaken[SIGTSTP];
  gLeadsSession = getsid(0) == getpid();
}

bool installSignalHandlers() {
  if (!beginSignalHandlers()) return false;
  finishSignalHandlers();
  return true;
}

void removeSignalHandlers() {
  if (!gInstalled) return;
  disarmEmergencyRestore();
  putBackAll();
  if (gHolding) {  // never finished: what came meanwhile meets the old actions
    gHolding = false;
    sigprocmask(SIG_SETMASK, &gMaskBefore, nullptr);
  }
  gTaken.fill(false);
  dropCrashStack();
  closeWakePipe();
  gInstalled = false;
}

SignalNotes signalNotes() {
  if (!gInstalled) return {};
  return {gInterrupts.load(), gResizes.load(), gEndSignal.load(), gStops.load(), gContinues.load()};
}

int signalWakeFd() { return gWakeRead; }

unsigned notesLeft() { return gNotesLeft.load(); }

void interruptReadsOn(int fd) {
  gBlockingReads.store(fd);
  gReadsInterrupted.store(false);
}

void resumeBlockingReads() {
  if (!gReadsInterrupted.exchange(false)) return;
  const int fd = gBlockingReads.load();
  if (fd >= 0) setNonBlocking(fd, false);
}

void drainSignalWake() {
  if (gWakeRead < 0) return;
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

void armEmergencyRestore(int outFd, int modesFd, const termios& modes, std::string_view text) {
  gArmed.store(false);
  gEmergencyOut = outFd;
  gEmergencyModesFd = modesFd;
  gEmergencyModes = modes;
  gEmergencyText = text.data();
  gEmergencyLength = text.size();
  gArmed.store(true);
}

void disarmEmergencyRestore() { gArmed.store(false); }

// A session leader's process group is orphaned: the kernel would throw the
// stop away, so the terminal is not given back for it either.
bool stopsAllowed() { return gInstalled && gTaken[SIGTSTP] && !gLeadsSession; }

void catchStops(bool catching) {
  if (!stopsAllowed() || catching == gCatchingStops) return;
  const struct sigaction sa = catching ? actionFor(Treatment::Note) : restored(gOriginal[SIGTSTP]);
  sigaction(SIGTSTP, &sa, nullptr);
  gCatchingStops = catching;
}

void stopUntilContinued() {
  if (!stopsAllowed()) return;
  struct sigaction caught {};
  const struct sigaction original = restored(gOriginal[SIGTSTP]);
  sigaction(SIGTSTP, &original, &caught);
  sigset_t tstp;
  sigset_t old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &old);
  kill(0, SIGTSTP);  // stopped here; the next line runs after SIGCONT
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &caught, nullptr);
}

void restoreSignalsForChild() {
  if (!gInstalled) return;
  putBackAll();
}

}  // namespace korvat
