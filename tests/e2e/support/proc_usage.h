#pragma once
// What the kernel counts for a running process: CPU time, context switches,
// the peak of its resident memory and what of it is its own, read from /proc.

#include <sys/types.h>

#include <chrono>

namespace korvat::e2e {

struct ProcUsage {
  bool valid = false;
  std::chrono::milliseconds tickedCpu{0};  // utime + stime, clock-tick resolution
  std::chrono::nanoseconds runTime{0};     // time on a CPU from schedstat, exact
  long contextSwitches = 0;                // voluntary + involuntary
  long peakRssKb = 0;                      // VmHWM
  long privateDirtyKb = 0;                 // Private_Dirty: what no other process can share
  long pssKb = 0;                          // Pss: its share of every page it maps

  static ProcUsage of(pid_t pid);
};

// What happened between two readings; memory is the later one's.
ProcUsage operator-(const ProcUsage& after, const ProcUsage& before);

}  // namespace korvat::e2e
