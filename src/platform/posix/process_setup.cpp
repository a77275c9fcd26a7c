#include "platform/posix/process_setup.h"

namespace korvat {

// sigaction, not signal(): the latter brings in a table of its own.
void setUpProcessForWrites() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signo : kWriteFailureSignals) sigaction(signo, &ignore, nullptr);
}

}  // namespace korvat
