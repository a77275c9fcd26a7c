#include "platform/posix/posix_compat.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <utility>

#ifdef KORVAT_POSIX_FALLBACKS
#undef KORVAT_HAVE_PPOLL
#undef KORVAT_HAVE_PIPE2
#undef KORVAT_HAVE_MEMFD_CREATE
#endif

namespace korvat {

int makePipe(int fds[2], int flags) {
#ifdef KORVAT_HAVE_PIPE2
  return pipe2(fds, flags);
#else
  return portable::makePipe(fds, flags);
#endif
}

int pollUntil(pollfd* fds, nfds_t count, const timespec* timeout) {
#ifdef KORVAT_HAVE_PPOLL
  return ppoll(fds, count, timeout, nullptr);
#else
  return portable::pollUntil(fds, count, timeout);
#endif
}

int openAnonymousFile([[maybe_unused]] const char* name, std::string pathTemplate) {
#ifdef KORVAT_HAVE_MEMFD_CREATE
  if (const int fd = memfd_create(name, MFD_CLOEXEC); fd >= 0) return fd;
#endif
  return portable::openAnonymousFile(std::move(pathTemplate));
}

SignalRange realTimeSignals() {
#if defined(SIGRTMIN) && !defined(KORVAT_POSIX_FALLBACKS)
  return {SIGRTMIN, SIGRTMAX};
#else
  // The default range runs from 1 to 0, so a loop from first to last has no turns.
  return {};
#endif
}

namespace portable {
namespace {

// Sets `flag` in the descriptor's flags read with `get` and written with `set`.
bool addFlag(int fd, int get, int set, int flag) {
  const int old = fcntl(fd, get);
  // The set command replaces the flags as a whole, so the old ones are or-ed back in.
  return old >= 0 && fcntl(fd, set, old | flag) == 0;
}

}  // namespace

int makePipe(int fds[2], int flags) {
  if (pipe(fds) != 0) return -1;
  for (int i = 0; i < 2; ++i) {
    if (((flags & O_CLOEXEC) == 0 || addFlag(fds[i], F_GETFD, F_SETFD, FD_CLOEXEC)) &&
        ((flags & O_NONBLOCK) == 0 || addFlag(fds[i], F_GETFL, F_SETFL, O_NONBLOCK)))
      continue;
    // close() may change errno, and the caller is to see why setting the flag failed.
    const int err = errno;
    close(fds[0]);
    close(fds[1]);
    errno = err;
    return -1;
  }
  return 0;
}

int pollMilliseconds(const timespec* timeout) {
  if (timeout == nullptr) return -1;
  constexpr std::int64_t kNanosPerMilli = 1'000'000;
  constexpr std::int64_t kMaxSeconds = INT_MAX / 1000;
  if (timeout->tv_sec >= kMaxSeconds) return INT_MAX;
  if (timeout->tv_sec < 0) return 0;
  // 2 s and 1 ns give 2000 + (1 + 999999) / 1000000 = 2001 ms; exactly 2 s give 2000.
  const std::int64_t ms = static_cast<std::int64_t>(timeout->tv_sec) * 1000 +
                          (timeout->tv_nsec + kNanosPerMilli - 1) / kNanosPerMilli;
  return static_cast<int>(ms < INT_MAX ? ms : INT_MAX);
}

int pollUntil(pollfd* fds, nfds_t count, const timespec* timeout) {
  return poll(fds, count, pollMilliseconds(timeout));
}

int openAnonymousFile(std::string pathTemplate) {
  // mkstemp() writes the name it chose into the template, so the string has to be writable and
  // unlink() below finds the file by it.
  const int fd = mkstemp(pathTemplate.data());
  if (fd < 0) return -1;
  unlink(pathTemplate.c_str());
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace portable
}  // namespace korvat
