#pragma once
// The calls a POSIX system may lack, each with its portable stand-in, chosen
// here once. KORVAT_HAVE_PPOLL, KORVAT_HAVE_PIPE2 and KORVAT_HAVE_MEMFD_CREATE
// come from the build's look at the system; KORVAT_POSIX_FALLBACKS makes the
// stand-ins the choice everywhere, so that Linux runs them too.

#include <poll.h>
#include <time.h>

#include <string>

namespace korvat {

// pipe2(): both ends with `flags` (O_CLOEXEC, O_NONBLOCK); 0, or -1 and errno.
int makePipe(int fds[2], int flags);

// ppoll() without a signal mask: the signal handlers' self-pipe is what wakes
// the wait. A null `timeout` waits as long as it takes.
int pollUntil(pollfd* fds, nfds_t count, const timespec* timeout);

// A file with no name, closed on exec and read-write: in memory where the
// system has such files, else made from `pathTemplate` (mkstemp()'s) and
// unlinked at once. -1 on failure.
int openAnonymousFile(const char* name, std::string pathTemplate);

// The real-time signals, first to last; none (last below first) where the
// system has none.
struct SignalRange {
  int first = 1;
  int last = 0;
  bool empty() const { return last < first; }
};
SignalRange realTimeSignals();

// The stand-ins themselves, built on every system so that each is tested
// wherever the tests run.
namespace portable {

int makePipe(int fds[2], int flags);
int pollUntil(pollfd* fds, nfds_t count, const timespec* timeout);
int openAnonymousFile(std::string pathTemplate);

// poll()'s timeout for `timeout`: rounded up to the millisecond, so that the
// wait never ends before it and is not spun on, and at most INT_MAX (a
// longer wait ends early and is begun again); -1 for none.
int pollMilliseconds(const timespec* timeout);

}  // namespace portable
}  // namespace korvat
