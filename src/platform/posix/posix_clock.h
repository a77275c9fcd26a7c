#pragma once
// The host's monotonic clock, the same one poll() timeouts run on.

#include "platform/clock.h"

namespace korvat {

class PosixClock : public Clock {
 public:
  Instant now() override;
};

}  // namespace korvat
