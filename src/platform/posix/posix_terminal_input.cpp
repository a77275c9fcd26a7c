// PosixTerminal's waiting: poll() on the tty and the signal self-pipe, with the
// timeout set to the nearest deadline, and nothing but that.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/posix/posix_terminal.h"
#include "platform/program_end.h"

namespace korvat {

void PosixTerminal::waitInput(std::optional<Instant> deadline, std::vector<Key>& keys) {
  if (!pending_.empty()) {
    keys.insert(keys.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return;
  }
  const std::size_t before = keys.size();
  for (;;) {
    if (lookAtSignals()) return;
    expireDecoder(keys);
    if (keys.size() > before) return;
    if (deadline && clock_.now() >= *deadline) return;
    if (pollOnce(wakeTime(deadline))) {
      readInput(keys);
      return;
    }
  }
}

// Acts on the notes the signal handlers left. Throws for SIGTERM and SIGHUP;
// true when an interrupt or a resize came since the last look.
bool PosixTerminal::lookAtSignals() {
  drainSignalWake();  // before reading the notes, so a later signal wakes again
  const SignalNotes notes = signalNotes();
  if (notes.endSignal != 0) throw ProgramEnd{signalStatus(notes.endSignal), ""};
  bool arrived = catchUpResize();
  if (notes.interrupts != seenInterrupts_) {
    seenInterrupts_ = notes.interrupts;
    arrived = true;
  }
  return arrived;
}

void PosixTerminal::expireDecoder(std::vector<Key>& keys) {
  const std::optional<Instant> due = decoder_.deadline();
  if (!due) return;
  const Instant now = clock_.now();
  if (now < *due) return;
  std::vector<Key> decoded;
  decoder_.expire(now, decoded);
  deliver(decoded, keys);
}

// The terminal's own keys stay here: Ctrl+L repaints. Under the size notice
// every other key but Ctrl+C is thrown away, since what it did could not be
// seen.
void PosixTerminal::deliver(const std::vector<Key>& decoded, std::vector<Key>& keys) {
  for (const Key& key : decoded) {
    if (key == Key::ch(kCtrlL)) {
      if (screenActive()) refreshView();
    } else if (!noticeShown_ || key == Key::ch(kCtrlC)) {
      keys.push_back(key);
    }
  }
}

std::optional<Instant> PosixTerminal::wakeTime(std::optional<Instant> deadline) const {
  const std::optional<Instant> decoderDue = decoder_.deadline();
  if (deadline && decoderDue) return std::min(*deadline, *decoderDue);
  return deadline ? deadline : decoderDue;
}

// One wait. True when the tty has input to read; false after a signal or at
// the wake time. A tty that reports a hang-up or an error ends the program.
bool PosixTerminal::pollOnce(std::optional<Instant> wake) {
  pollfd fds[2] = {{inFd_, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
  timespec timeout{};
  timespec* limit = nullptr;  // none: wait as long as it takes
  if (wake) {
    const Duration left = std::max(*wake - clock_.now(), Duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    timeout.tv_sec = static_cast<time_t>(seconds.count());
    timeout.tv_nsec = static_cast<long>((left - seconds).count());
    limit = &timeout;
  }
  if (ppoll(fds, 2, limit, nullptr) < 0) {
    if (errno == EINTR || errno == EAGAIN) return false;
    throw std::system_error(errno, std::generic_category(), "poll");
  }
  if ((fds[0].revents & POLLIN) != 0) return true;
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hangUp();
  return false;
}

// Reads what has arrived without waiting, into the keys to deliver later.
void PosixTerminal::takeTypedAhead() {
  constexpr int kMostReads = 256;  // a flood ends, and what follows stays queued
  for (int i = 0; i < kMostReads && !hungUp_; ++i) {
    pollfd fd{inFd_, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) return;
    readInput(pending_);
  }
}

void PosixTerminal::readInput(std::vector<Key>& keys) {
  char buffer[4096];
  ssize_t n;
  do {
    n = read(inFd_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) hangUp();  // end of file or EIO: the terminal has gone
  std::vector<Key> decoded;
  decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), clock_.now(), decoded);
  // A terminal that answered the query gets the protocol from the next frame on.
  if (decoder_.keyboardProtocolReported()) wanted_ = wanted_.with(TerminalMode::kKeyboardProtocol);
  deliver(decoded, keys);
}

}  // namespace korvat
