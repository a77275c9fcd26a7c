/*
 * Turns a wait status and the resource usage that came with it into one result, and words that
 * result for test messages and comparisons.
 */
#include "support/exit_result.h"

#include <sys/wait.h>

#include <cstring>

namespace korvat::e2e {

namespace {

std::chrono::microseconds toMicroseconds(const timeval& tv) {
  return std::chrono::seconds(tv.tv_sec) + std::chrono::microseconds(tv.tv_usec);
}

}  // namespace

ExitResult ExitResult::fromWait(int status, const rusage& usage) {
  ExitResult result;
  result.finished = true;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signaled = true;
    result.signal = WTERMSIG(status);
  }
  // User and system time together: 0.2 s and 0.1 s add up to 0.3 s.
  result.cpuTime = toMicroseconds(usage.ru_utime) + toMicroseconds(usage.ru_stime);
  result.contextSwitches = usage.ru_nvcsw + usage.ru_nivcsw;
  result.maxRssKb = usage.ru_maxrss;
  return result;
}

// Exit code 130 gives "exit 130", and death by signal 9 gives "signal 9 (Killed)".
std::string ExitResult::text() const {
  if (exited) {
    return "exit " + std::to_string(code);
  }
  if (signaled) {
    return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "running";
}

}  // namespace korvat::e2e
