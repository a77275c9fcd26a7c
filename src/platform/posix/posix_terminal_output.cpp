// PosixTerminal's writing. The terminal's descriptor does not block: a write
// the terminal does not take (Ctrl+S, a stalled link) waits in poll() together
// with the signal self-pipe, so SIGTERM or SIGHUP still end the program. Giving
// the terminal back waits a bounded time only.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/posix/posix_terminal.h"
#include "platform/posix/tty_modes.h"
#include "platform/posix/write_all.h"
#include "platform/program_end.h"

namespace korvat {
namespace {

constexpr std::chrono::milliseconds kGiveBackPatience{250};

// A signal during a write that waits: the notes are read again at the next
// look, and an end signal ends the program here.
void endOnSignal() {
  drainSignalWake();
  if (const int end = signalNotes().endSignal; end != 0) throw ProgramEnd{signalStatus(end), ""};
}

}  // namespace

// EIO and the like: the terminal has gone.
bool PosixTerminal::writeAll(std::string_view bytes) const {
  const WriteWait wait{signalWakeFd(), endOnSignal, std::nullopt};
  return korvat::writeAll(outFd_, bytes, wait) == 0;
}

// Until the write is whole, the terminal may be inside a frame: an end signal
// can cut it short.
// What was held for it goes out first, in the same write.
void PosixTerminal::writeOrHangUp(std::string_view bytes) {
  frameCut_ = true;
  if (!held_.empty()) {
    armEmergencyRestore(outFd_, inFd_, normal_, kEmergencyReset);  // the screen is ours from here
    std::string out = std::exchange(held_, {});
    out += bytes;
    writeFirst(out);
  } else if (hungUp_ || !writeAll(bytes)) {
    hangUp();
  }
  frameCut_ = false;
}

// What the terminal has not taken by now it never will in time: it is
// dropped (stale frames), and the modes' reset goes out alone.
bool PosixTerminal::writeWhileGivingBack(std::string_view bytes) {
  for (int attempt = 0; attempt < 2 && !stalled_; ++attempt) {
    const WriteWait wait{-1, {}, std::chrono::steady_clock::now() + kGiveBackPatience};
    const int err = korvat::writeAll(outFd_, bytes, wait);
    if (err != ETIMEDOUT) return err == 0;
    discardPendingOutput(outFd_);
  }
  stalled_ = true;
  return false;
}

// The first frame goes out before the signal handlers are all taken; they
// are before anything can wait, so that a terminal that takes nothing can
// still be ended by a signal.
void PosixTerminal::writeFirst(std::string_view bytes) {
  if (hungUp_) {
    finishSignalHandlers();
    hangUp();
  }
  ssize_t n = ::write(outFd_, bytes.data(), bytes.size());
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) n = 0;  // the rest waits below
  finishSignalHandlers();
  if (n < 0 || !writeAll(bytes.substr(static_cast<std::size_t>(n)))) hangUp();
}

}  // namespace korvat
