#include "platform/posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korvat {
namespace {

using std::chrono::steady_clock;

int pollTimeout(const WriteWait& wait) {
  if (!wait.deadline) return -1;
  const auto left = *wait.deadline - steady_clock::now();
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60000));
}

// Waits until `fd` takes bytes again. 0 to write again, or an errno.
int waitForRoom(int fd, const WriteWait& wait) {
  for (;;) {
    if (wait.deadline && steady_clock::now() >= *wait.deadline) return ETIMEDOUT;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wait.wakeFd, POLLIN, 0}};
    const nfds_t count = wait.wakeFd >= 0 ? 2 : 1;
    const int n = poll(fds, count, pollTimeout(wait));
    if (n < 0 && errno != EINTR && errno != EAGAIN) return errno;
    if (n <= 0) continue;
    if ((fds[1].revents & POLLIN) != 0 && wait.onWake) wait.onWake();
    // An error or a hang-up shows itself in the next write.
    if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) != 0) return 0;
  }
}

}  // namespace

int writeAll(int fd, std::string_view bytes, const WriteWait& wait) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return ENOSPC;  // nothing taken: no room
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (const int err = waitForRoom(fd, wait)) return err;
  }
  return 0;
}

}  // namespace korvat
