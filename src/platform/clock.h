#pragma once
// Monotonic time as a plain duration since an arbitrary origin, so that a fake
// clock and the real one look the same to everything above.

#include <chrono>

namespace korvat {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::nanoseconds;  // since the clock's origin

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() = 0;
  // The process was stopped for `length` (Ctrl+Z): the program's time leaves
  // it out, so a pause carries on with the time it had left.
  virtual void leaveOut(Duration length) { static_cast<void>(length); }
};

// The PC's system timer ticks 18.2065 times a second.
inline constexpr double kTicksPerSecond = 18.2065;

}  // namespace korvat
