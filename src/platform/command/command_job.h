#pragma once
// A command's processes as a job of their own: the child leads a new process
// group, which has the terminal's foreground while it runs. The program waits
// for it without being pinned by it: when the program must end (SIGTERM,
// SIGHUP, the terminal hung up), the group is told the same, given a short
// while, then killed.

#include <sys/types.h>

namespace korvat {

// In the child between fork() and exec(): its own group, in the foreground
// when `foreground`. Async-signal-safe.
void becomeJob(int ttyFd, bool foreground);

// In the parent, for the same child (whichever of the two comes first counts).
void placeJob(pid_t pid, int ttyFd, bool foreground);

struct JobEnd {
  int status = 0;     // the leader's exit status, or 128 + the signal that ended it
  int endSignal = 0;  // non-zero: the program must end with this signal's status
};

// Waits until the leader has ended. A stopped job stops the program too, and
// both go on together. An end signal or a hang-up meanwhile ends the job.
JobEnd waitForJob(pid_t pid, int ttyFd);

}  // namespace korvat
