// PosixTerminal's waiting: a blocking read of the tty where nothing is due,
// else poll() on the tty and the signal self-pipe with the timeout set to the
// nearest deadline, and nothing but that.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/posix/hot_memory.h"
#include "platform/posix/posix_compat.h"
#include "platform/posix/posix_terminal.h"
#include "platform/program_end.h"
#include "platform/vt/key_decoder.h"

namespace korvat {
namespace {

constexpr char kEscByte = 0x1B;

// How long the terminal's last answer is waited for as it is given back: a
// round trip over a slow link, paid only by a terminal that never answers.
constexpr std::chrono::milliseconds kReplyPatience{150};

// Bytes without ESC, Ctrl+L and Ctrl+Z (most of a paste) decode to none of the
// terminal's own keys; looked for in the bytes, which is far cheaper than in
// the keys. A key typed is looked at byte by byte: memchr's code would be
// cold by then.
bool mayHoldOwnKeys(std::string_view bytes) {
  constexpr std::array<char, 3> kOwn = {kEscByte, static_cast<char>(kCtrlL),
                                        static_cast<char>(kCtrlZ)};
  constexpr std::size_t kKeyBytes = 16;
  if (bytes.size() <= kKeyBytes) {
    return std::ranges::any_of(bytes,
                               [&](char b) { return std::ranges::find(kOwn, b) != kOwn.end(); });
  }
  return std::ranges::any_of(
      kOwn, [&](char c) { return std::memchr(bytes.data(), c, bytes.size()) != nullptr; });
}

// For reads of a page: static, not on the stack, where it would dirty pages
// below everything else; each read's bytes are decoded before the next read. A
// page of its own: a paste dirties that page only, not also the one its
// neighbours share with the C library's.
alignas(4096) char gInputBuffer[4096];

}  // namespace

void PosixTerminal::waitInput(std::optional<Instant> deadline, std::vector<Key>& keys) {
  const std::size_t before = keys.size();
  for (;;) {
    expireDecoder(keys);
    if (keys.size() > before) return;
    const std::optional<Instant> wake = wakeTime(deadline);
    if (!wake && readsCanBlock()) {
      if (readBlocking(keys) || lookAtSignals()) return;
      continue;
    }
    const Readable ready = pollOnce(wake);
    // The notes first, so that a flood of input cannot hold off a signal.
    const bool signalled = ready.signals && lookAtSignals();
    if (ready.input) {
      readInput(keys);
      return;
    }
    if (signalled) return;
    if (deadline && clock_.now() >= *deadline) return;
  }
}

// Acts on the notes the signal handlers left. Throws for SIGTERM and SIGHUP;
// true when an interrupt or a resize came since the last look.
bool PosixTerminal::lookAtSignals() {
  notesSeen_ = notesLeft();
  drainSignalWake();  // before reading the notes, so a later signal wakes again
  const SignalNotes notes = signalNotes();
  if (notes.endSignal != 0) throw ProgramEnd{signalStatus(notes.endSignal), ""};
  bool arrived = lookAtStops(notes);
  arrived = catchUpResize() || arrived;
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
  const std::size_t from = keys.size();
  decoder_.expire(now, keys);
  deliver(keys, from);
}

// The keys decoded from `from` on stay where they are, but for the terminal's
// own: Ctrl+L repaints, Ctrl+Z suspends. Under the size notice every other key
// but Ctrl+C is thrown away, since what it did could not be seen.
void PosixTerminal::deliver(std::vector<Key>& keys, std::size_t from) {
  const auto first = keys.begin() + static_cast<std::ptrdiff_t>(from);
  const auto own = [](const Key& k) { return k == Key::ch(kCtrlL) || k == Key::ch(kCtrlZ); };
  const bool repaint = std::find(first, keys.end(), Key::ch(kCtrlL)) != keys.end();
  const bool stop = std::find(first, keys.end(), Key::ch(kCtrlZ)) != keys.end();
  if (noticeShown_) {
    keys.erase(std::remove_if(first, keys.end(), [](const Key& k) { return k != Key::ch(kCtrlC); }),
               keys.end());
  } else if (repaint || stop) {
    keys.erase(std::remove_if(first, keys.end(), own), keys.end());
  }
  if (stop && stopsAllowed()) {
    stopHere();  // which draws the screen anew
  } else if (repaint && screenActive()) {
    refreshView();
  }
}

std::optional<Instant> PosixTerminal::wakeTime(std::optional<Instant> deadline) const {
  const std::optional<Instant> decoderDue = decoder_.deadline();
  if (deadline && decoderDue) return std::min(*deadline, *decoderDue);
  return deadline ? deadline : decoderDue;
}

// One wait, until the tty (unless its keys are left to a command) or the
// self-pipe is readable or the wake time comes; a wake time already passed
// only looks. A tty that reports a hang-up or an error ends the program.
PosixTerminal::Readable PosixTerminal::pollOnce(std::optional<Instant> wake) {
  finishSignalHandlers();  // where nothing was drawn before the first wait
  pollfd fds[2] = {{keysLeft_ ? -1 : inFd_, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
  timespec timeout{};
  timespec* limit = nullptr;  // none: wait as long as it takes
  if (wake) {
    const Duration left = std::max(*wake - clock_.now(), Duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    timeout.tv_sec = static_cast<time_t>(seconds.count());
    timeout.tv_nsec = static_cast<long>((left - seconds).count());
    limit = &timeout;
  }
  if (pollUntil(fds, 2, limit) < 0) {
    if (errno == EINTR || errno == EAGAIN) return {};
    throw std::system_error(errno, std::generic_category(), "poll");
  }
  const Readable ready{(fds[0].revents & POLLIN) != 0, (fds[1].revents & POLLIN) != 0};
  if (!ready.input && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hangUp();
  return ready;
}

// Waits without a deadline block in read(), on a descriptor of their own: a
// key then costs one system call fewer and no poll, about a tenth of what the
// least program that echoes keys spends on one. A signal's note makes that
// descriptor non-blocking, so the wait ends for it as poll()'s would.
bool PosixTerminal::readsCanBlock() {
  if (keysLeft_ || !ownTty_) return false;
  if (!blockingTried_) {
    blockingTried_ = true;
    blockingFd_ = open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (blockingFd_ >= 0) interruptReadsOn(blockingFd_);
  }
  return blockingFd_ >= 0;
}

// False, having read nothing, where a note came since the last look at them,
// before the read or while it waited.
bool PosixTerminal::readBlocking(std::vector<Key>& keys) {
  finishSignalHandlers();  // where nothing was drawn before the first wait
  resumeBlockingReads();
  if (notesLeft() != notesSeen_) return false;
  return readFrom(blockingFd_, keys);
}

// One read. The first reads (the terminal's answers, keys struck one by one)
// go to `small`, on the stack within the depth a frame drawn before them has
// already dirtied, so that the page above stays clean until a read fills
// them (a paste); from then on reads are of a page.
ssize_t PosixTerminal::readSome(int fd, SmallRead& small, char*& buffer) {
  buffer = pageReads_ ? gInputBuffer : small.data();
  const std::size_t room = pageReads_ ? sizeof gInputBuffer : small.size();
  ssize_t n;
  do {
    n = read(fd, buffer, room);
  } while (n < 0 && errno == EINTR);
  // The read that waited for a key.
  if (fd == blockingFd_ && n > 0) warmHotMemory(n == 1 && isPrintable(buffer[0]));
  if (n == static_cast<ssize_t>(room)) pageReads_ = true;
  drained_ = n > 0 && n < static_cast<ssize_t>(room);
  return n;
}

// One read from `fd` (the tty), decoded; false where nothing was there to read.
bool PosixTerminal::readFrom(int fd, std::vector<Key>& keys) {
  SmallRead small;  // NOLINT(cppcoreguidelines-pro-type-member-init): read into
  char* buffer = nullptr;
  const ssize_t n = readSome(fd, small, buffer);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  if (n <= 0) hangUp();  // end of file or EIO: the terminal has gone
  const std::size_t from = keys.size();
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  // A key typed comes whole; the clock, whose pages are cold by then, is read
  // only where something may be held.
  decoder_.feed(bytes, decoder_.needsTime(bytes) ? clock_.now() : Instant{}, keys);
  // A terminal that answered the query gets the protocol from the next frame on.
  if (decoder_.keyboardProtocolReported()) wanted_ = wanted_.with(TerminalMode::kKeyboardProtocol);
  if (decoder_.takeNewAnswers()) refineProfile();
  if (noticeShown_ || mayHoldOwnKeys(bytes)) deliver(keys, from);
  return true;
}

// Before the terminal is given back (at the end, for a command, at a stop):
// answers still on their way would otherwise be echoed or reach the shell as
// typed. What has come is taken in; where the last answer is not in yet, it
// is waited for a short while, once. The keys read meanwhile are dropped, as
// the type-ahead is at each of those points.
void PosixTerminal::settleReplies() {
  if (!queried_ || !held_.empty() || repliesSettled_ || hungUp_ || !rawActive_ || keysLeft_) return;
  repliesSettled_ = true;
  const auto giveUp = std::chrono::steady_clock::now() + kReplyPatience;
  std::vector<Key> dropped;
  while (!decoder_.answers().primaryAnswered) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        giveUp - std::chrono::steady_clock::now());
    pollfd fd{inFd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    SmallRead small;  // NOLINT(cppcoreguidelines-pro-type-member-init): read into
    char* buffer = nullptr;
    const ssize_t n = readSome(inFd_, small, buffer);
    if (n <= 0) break;
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), clock_.now(), dropped);
    dropped.clear();
  }
  decoder_.awaitCursorReport(false);  // a terminal this slow is not asked again
}

}  // namespace korvat
