#pragma once
// The one loop that hands bytes to a descriptor until all of them are taken:
// again after a short write or EINTR. On a non-blocking descriptor it waits in
// poll() for room, can be woken by a second descriptor, and bounded in time.

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace korvat {

struct WriteWait {
  int wakeFd = -1;               // while waiting: when readable, onWake() is called
  std::function<void()> onWake;  // may throw to abandon the write
  std::optional<std::chrono::steady_clock::time_point> deadline;  // then ETIMEDOUT
};

// Returns 0, or the errno of the failure (ENOSPC for a write that takes nothing).
int writeAll(int fd, std::string_view bytes, const WriteWait& wait = {});

}  // namespace korvat
