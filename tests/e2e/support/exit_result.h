#pragma once

#include <sys/resource.h>

#include <chrono>
#include <string>

namespace korvat::e2e {

// How a child ended, with what wait4() says it used.
struct ExitResult {
  bool finished = false;  // false: still running when the wait gave up
  bool exited = false;
  int code = -1;
  bool signaled = false;
  int signal = 0;
  std::chrono::microseconds cpuTime{0};  // user + system
  long contextSwitches = 0;              // voluntary + involuntary
  long maxRssKb = 0;

  static ExitResult fromWait(int status, const rusage& usage);

  // "exit 3", "signal 1 (Hangup)" or "running", for assertions and messages.
  std::string text() const;
};

}  // namespace korvat::e2e
