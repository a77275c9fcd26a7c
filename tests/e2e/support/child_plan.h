#pragma once

#include <string>
#include <vector>

#include "support/session_options.h"

namespace korvat::e2e {

// The descriptors the child's standard streams come from.
struct ChildFds {
  int terminal = -1;   // the pseudo-terminal's slave side
  int stdinFd = -1;    // -1: the terminal
  int stdoutFd = -1;   // -1: the terminal
  int errorPipe = -1;  // close-on-exec; the child reports a failed step here
};

// Everything the child needs, built before fork(), so that between fork and exec the
// child makes only async-signal-safe calls.
class ChildPlan {
 public:
  explicit ChildPlan(const SessionOptions& options);
  ChildPlan(const ChildPlan&) = delete;
  ChildPlan& operator=(const ChildPlan&) = delete;

  // In the forked child: new session, the terminal as controlling terminal and as
  // 0/1/2, directory, limits, default signals, exec. Never returns.
  [[noreturn]] void run(const ChildFds& fds) const noexcept;

  // The parent's reading of what the child wrote to the error pipe.
  static std::string describeFailure(const char* report, std::size_t size);

 private:
  [[noreturn]] static void fail(int errorPipe, int step) noexcept;
  void resetSignals() const noexcept;

  std::vector<std::string> argvText_;
  std::vector<std::string> envText_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
  std::string cwd_;
  std::vector<ResourceLimit> rlimits_;
  std::vector<int> ignoredSignals_;
};

}  // namespace korvat::e2e
