/*
 * Starts a program on a pseudo-terminal in two halves: the constructor builds the argument and
 * environment arrays before the fork, and run() then works through the numbered steps in the child
 * up to exec, allocating nothing. A step that fails sends its number and errno down the error pipe
 * and ends the child, and the parent turns those bytes into text with describeFailure(). A
 * successful exec writes nothing to that pipe.
 */
#include "support/child_plan.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace korvat::e2e {

namespace {

// The values index kStepNames and travel through the error pipe, so a new step needs its name at
// the same position.
enum Step : int { kSetsid, kControllingTty, kDup, kChdir, kRlimit, kExec, kStepCount };

const char* const kStepNames[kStepCount] = {
    "setsid", "TIOCSCTTY", "dup2", "chdir", "setrlimit", "exec",
};

struct FailureReport {
  int step;
  int error;
};

std::string inherited(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? value : fallback;
}

std::vector<std::string> environmentFor(const SessionOptions& options) {
  std::map<std::string, std::string> env = {
      {"PATH", inherited("PATH", "/usr/local/bin:/usr/bin:/bin")},
      {"HOME", inherited("HOME", "/")},
      {"TERM", "xterm-256color"},
      {"LANG", "C.UTF-8"},
  };
  // The caller's values replace the defaults, and removals come last, so a name in both env and
  // unsetEnv ends up unset.
  for (const auto& [name, value] : options.env) {
    env[name] = value;
  }
  for (const std::string& name : options.unsetEnv) {
    env.erase(name);
  }
  std::vector<std::string> text;
  text.reserve(env.size());
  for (const auto& [name, value] : env) {
    text.emplace_back(name).append("=").append(value);
  }
  return text;
}

// The pointers lead into the strings of text, which must outlive them and not be changed; exec
// stops at the closing null.
std::vector<char*> pointersTo(std::vector<std::string>& text) {
  std::vector<char*> pointers;
  pointers.reserve(text.size() + 1);
  for (std::string& item : text) {
    pointers.push_back(item.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// setrlimit's first parameter is an enum in glibc and an int elsewhere.
template <class Resource>
int setLimit(int (*set)(Resource, const rlimit*), int resource, const rlimit* limit) {
  return set(static_cast<Resource>(resource), limit);
}

}  // namespace

ChildPlan::ChildPlan(const SessionOptions& options)
    : argvText_(options.argv),
      envText_(environmentFor(options)),
      argv_(pointersTo(argvText_)),
      envp_(pointersTo(envText_)),
      cwd_(options.cwd),
      rlimits_(options.rlimits),
      ignoredSignals_(options.ignoredSignals) {}

void ChildPlan::run(const ChildFds& fds) const noexcept {
  // Only a session leader without a controlling terminal can take one, so setsid has to come
  // before TIOCSCTTY.
  if (::setsid() < 0) {
    fail(fds.errorPipe, kSetsid);
  }
  if (::ioctl(fds.terminal, TIOCSCTTY, 0) < 0) {
    fail(fds.errorPipe, kControllingTty);
  }
  int in = fds.stdinFd >= 0 ? fds.stdinFd : fds.terminal;
  int out = fds.stdoutFd >= 0 ? fds.stdoutFd : fds.terminal;
  if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(fds.terminal, 2) < 0) {
    fail(fds.errorPipe, kDup);
  }
  if (!cwd_.empty() && ::chdir(cwd_.c_str()) < 0) {
    fail(fds.errorPipe, kChdir);
  }
  for (const ResourceLimit& limit : rlimits_) {
    rlimit value{limit.limit, limit.limit};
    if (setLimit(&::setrlimit, limit.resource, &value) < 0) {
      fail(fds.errorPipe, kRlimit);
    }
  }
  resetSignals();
  ::execvpe(argv_[0], argv_.data(), envp_.data());
  fail(fds.errorPipe, kExec);
}

// The test runner may have ignored or blocked signals; the program starts as from a
// login shell.
void ChildPlan::resetSignals() const noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    ::sigaction(sig, &action, nullptr);  // fails harmlessly for SIGKILL, SIGSTOP
  }
  // An ignored signal stays ignored across exec, which is how these settings reach the new
  // program.
  action.sa_handler = SIG_IGN;
  for (int sig : ignoredSignals_) {
    ::sigaction(sig, &action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void ChildPlan::fail(int errorPipe, int step) noexcept {
  // errno is saved before write can change it; _exit then skips the exit handlers and stdio
  // buffers inherited from the test runner.
  FailureReport report{step, errno};
  ssize_t ignored = ::write(errorPipe, &report, sizeof report);
  static_cast<void>(ignored);
  ::_exit(127);
}

std::string ChildPlan::describeFailure(const char* report, std::size_t size) {
  FailureReport failure{};
  if (size != sizeof failure) {
    return "the child failed before exec";
  }
  // Step 3 with ENOENT reads "chdir: No such file or directory".
  std::memcpy(&failure, report, sizeof failure);
  const char* step =
      (failure.step >= 0 && failure.step < kStepCount) ? kStepNames[failure.step] : "?";
  return std::string(step) + ": " + std::strerror(failure.error);
}

}  // namespace korvat::e2e
