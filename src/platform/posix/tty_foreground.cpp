/*
 * Moves a terminal's foreground between process groups, with SIGTTOU blocked only around the
 * change itself.
 */
#include "platform/posix/tty_foreground.h"

#include <signal.h>
#include <unistd.h>

namespace korvat {

void setForeground(int ttyFd, pid_t group) {
  sigset_t ttou;
  sigset_t old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(ttyFd, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool ownsForeground(int ttyFd) { return tcgetpgrp(ttyFd) == getpgrp(); }

void reclaimForeground(int ttyFd) {
  const pid_t group = getpgrp();
  const pid_t foreground = tcgetpgrp(ttyFd);
  // A negative group means tcgetpgrp() failed; the foreground is then left alone.
  if (foreground >= 0 && foreground != group) setForeground(ttyFd, group);
}

}  // namespace korvat
