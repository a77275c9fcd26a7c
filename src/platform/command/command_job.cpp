#include "platform/command/command_job.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/posix/posix_signals.h"
#include "platform/posix/tty_foreground.h"
#include "platform/program_end.h"

namespace korvat {
namespace {

using std::chrono::steady_clock;

// How long a job that is told to end may take before it is killed.
constexpr std::chrono::milliseconds kEndPatience{2000};
constexpr int kEndPollMs = 20;

int statusOf(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return signalStatus(WTERMSIG(waitStatus));
  return WEXITSTATUS(waitStatus);
}

bool reaped(pid_t pid) {
  int status = 0;
  const pid_t got = waitpid(pid, &status, WNOHANG);
  return got == pid || (got < 0 && errno == ECHILD);
}

bool groupGone(pid_t group) { return kill(-group, 0) < 0 && errno == ESRCH; }

// The job told, waited for a while, then killed; the leader is reaped.
void endJob(pid_t pid, int signo) {
  kill(-pid, signo);
  kill(-pid, SIGCONT);  // a stopped job could not act on it
  const auto deadline = steady_clock::now() + kEndPatience;
  bool leaderGone = false;
  while (steady_clock::now() < deadline) {
    leaderGone = leaderGone || reaped(pid);
    if (leaderGone && groupGone(pid)) return;
    pollfd wake{signalWakeFd(), POLLIN, 0};
    poll(&wake, 1, kEndPollMs);
    drainSignalWake();
  }
  kill(-pid, SIGKILL);
  if (leaderGone) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The job stopped (Ctrl+Z): so does the program, as if they were one; once
// the program is continued, so is the job, with the terminal.
void stopWithJob(pid_t pid, int ttyFd) {
  reclaimForeground(ttyFd);
  raise(SIGSTOP);
  setForeground(ttyFd, pid);
  kill(-pid, SIGCONT);
}

// The end the program must come to, if any: a noted end signal, or the terminal hung up.
int endWanted(int ttyFd, bool watchTty) {
  if (const int end = signalNotes().endSignal; end != 0) return end;
  if (!watchTty) return 0;
  pollfd tty{ttyFd, 0, 0};
  if (poll(&tty, 1, 0) == 1 && (tty.revents & (POLLHUP | POLLERR)) != 0) return SIGHUP;
  return 0;
}

}  // namespace

void becomeJob(int ttyFd, bool foreground) {
  setpgid(0, 0);
  if (foreground) setForeground(ttyFd, getpid());
}

void placeJob(pid_t pid, int ttyFd, bool foreground) {
  setpgid(pid, pid);  // fails harmlessly once the child has done it and exec'd
  if (foreground) setForeground(ttyFd, pid);
}

JobEnd waitForJob(pid_t pid, int ttyFd) {
  const int wakeFd = signalWakeFd();
  const bool watchTty = isatty(ttyFd) != 0;
  for (;;) {
    drainSignalWake();  // before looking, so that what comes later wakes the poll
    int status = 0;
    // Without the self-pipe (no handlers installed) nothing could wake a poll.
    const pid_t got = waitpid(pid, &status, wakeFd < 0 ? WUNTRACED : WNOHANG | WUNTRACED);
    if (got == pid && WIFSTOPPED(status)) {
      stopWithJob(pid, ttyFd);
      continue;
    }
    if (got == pid) return {statusOf(status), 0};
    if (got < 0 && errno != EINTR) return {};  // reaped elsewhere: nothing to report
    if (const int end = endWanted(ttyFd, watchTty); end != 0) {
      endJob(pid, end);
      return {signalStatus(end), end};
    }
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {watchTty ? ttyFd : -1, 0, 0}};
    poll(fds, 2, -1);
  }
}

}  // namespace korvat
