/*
 * Subtracts the accumulated stopped time from each monotonic reading, so deadlines shift past
 * stops.
 */
#include "platform/posix/posix_clock.h"

#include <time.h>

namespace korvat {

Instant PosixClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec) - stopped_;
}

}  // namespace korvat
