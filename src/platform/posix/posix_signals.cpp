#include "platform/posix/posix_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace korvat {
namespace {

static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

enum class Treatment { Note, Ignore, Crash };

struct Managed {
  int signo;
  Treatment treatment;
};

constexpr std::array<Managed, 11> kManaged{{
    {SIGTERM, Treatment::Note},
    {SIGHUP, Treatment::Note},
    {SIGINT, Treatment::Note},
    {SIGWINCH, Treatment::Note},
    {SIGXFSZ, Treatment::Ignore},
    {SIGPIPE, Treatment::Ignore},
    {SIGSEGV, Treatment::Crash},
    {SIGABRT, Treatment::Crash},
    {SIGBUS, Treatment::Crash},
    {SIGFPE, Treatment::Crash},
    {SIGILL, Treatment::Crash},
}};

std::array<struct sigaction, kManaged.size()> gOriginal{};
bool gInstalled = false;
int gWakeRead = -1;
std::atomic<int> gWakeWrite{-1};

std::atomic<unsigned> gInterrupts{0};
std::atomic<unsigned> gResizes{0};
std::atomic<int> gEndSignal{0};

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

void onNoteSignal(int signo) {
  const int savedErrno = errno;
  if (signo == SIGINT) {
    gInterrupts.fetch_add(1);
  } else if (signo == SIGWINCH) {
    gResizes.fetch_add(1);
  } else {
    int none = 0;
    gEndSignal.compare_exchange_strong(none, signo);
  }
  wake();
  errno = savedErrno;
}

std::size_t indexOf(int signo) {
  for (std::size_t i = 0; i < kManaged.size(); ++i) {
    if (kManaged[i].signo == signo) return i;
  }
  return kManaged.size();
}

void onCrashSignal(int signo) {
  if (gArmed.exchange(false)) {
    [[maybe_unused]] const ssize_t n = write(gEmergencyOut, gEmergencyText, gEmergencyLength);
    tcsetattr(gEmergencyModesFd, TCSANOW, &gEmergencyModes);
  }
  // The old action back, then the signal again: it is delivered on return
  // (or, for a fault, when the instruction runs again).
  const std::size_t i = indexOf(signo);
  if (i < kManaged.size()) sigaction(signo, &gOriginal[i], nullptr);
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
      break;
  }
  return sa;
}

bool makeWakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0) return false;
  gWakeRead = fds[0];
  gWakeWrite.store(fds[1]);
  return true;
}

}  // namespace

bool installSignalHandlers() {
  if (gInstalled) return true;
  if (!makeWakePipe()) return false;
  gInterrupts.store(0);
  gResizes.store(0);
  gEndSignal.store(0);
  for (std::size_t i = 0; i < kManaged.size(); ++i) {
    const struct sigaction sa = actionFor(kManaged[i].treatment);
    sigaction(kManaged[i].signo, &sa, &gOriginal[i]);
  }
  gInstalled = true;
  return true;
}

void removeSignalHandlers() {
  if (!gInstalled) return;
  disarmEmergencyRestore();
  for (std::size_t i = 0; i < kManaged.size(); ++i)
    sigaction(kManaged[i].signo, &gOriginal[i], nullptr);
  const int writeEnd = gWakeWrite.exchange(-1);
  close(writeEnd);
  close(gWakeRead);
  gWakeRead = -1;
  gInstalled = false;
}

SignalNotes signalNotes() {
  if (!gInstalled) return {};
  return {gInterrupts.load(), gResizes.load(), gEndSignal.load()};
}

int signalWakeFd() { return gWakeRead; }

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

void restoreSignalsForChild() {
  if (!gInstalled) return;
  for (std::size_t i = 0; i < kManaged.size(); ++i)
    sigaction(kManaged[i].signo, &gOriginal[i], nullptr);
}

}  // namespace korvat
