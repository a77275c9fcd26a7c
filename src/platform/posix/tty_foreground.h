#pragma once
// Which process group the terminal's foreground belongs to: the program's own,
// or a command's job while it runs.

#include <sys/types.h>

namespace korvat {

// The terminal's foreground to `group`, also from a background group (which
// tcsetpgrp() alone would stop with SIGTTOU). Async-signal-safe.
void setForeground(int ttyFd, pid_t group);

// True when the program's own group has the terminal's foreground.
bool ownsForeground(int ttyFd);

// The terminal's foreground back to the program's group.
void reclaimForeground(int ttyFd);

}  // namespace korvat
