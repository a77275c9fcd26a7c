#pragma once
// The host's monotonic clock, the same one poll() timeouts run on, less the
// time the process was stopped.

#include "platform/clock.h"

namespace korvat {

class PosixClock : public Clock {
 public:
  Instant now() override;
  void leaveOut(Duration length) override { stopped_ += length; }

 private:
  Duration stopped_{};
};

}  // namespace korvat
