#pragma once
// A clock that moves only when told to.

#include "platform/clock.h"

namespace korvat {

class FakeClock : public Clock {
 public:
  Instant now() override { return now_; }
  void advance(Duration d) { now_ += d; }
  void set(Instant t) { now_ = t; }

 private:
  Instant now_{};
};

}  // namespace korvat
