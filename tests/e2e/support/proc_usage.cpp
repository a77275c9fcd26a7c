/*
 * Takes a snapshot of a process's CPU time, context switches and memory from its files under
 * /proc. ProcUsage::of() reads the stat file first and gives up if that fails; the later readers
 * fall back to defaults or 0. Subtracting two snapshots gives the usage between them.
 */
#include "support/proc_usage.h"

#include <unistd.h>

#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace korvat::e2e {
namespace {

// utime and stime are fields 14 and 15; the name in parentheses may hold spaces.
bool readTicks(pid_t pid, ProcUsage& usage) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  // The last ')' is sought because the name may itself contain one.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  // Skips ") " and so starts at field 3; the loop then drops fields 3 to 13.
  std::istringstream fields(stat.substr(close + 2));
  std::string skip;
  for (int field = 3; field < 14; ++field) fields >> skip;
  long long utime = 0;
  long long stime = 0;
  if (!(fields >> utime >> stime)) return false;
  const long long perSecond = sysconf(_SC_CLK_TCK);
  // With 100 ticks a second, 150 + 50 ticks give 2000 ms.
  usage.tickedCpu = std::chrono::milliseconds((utime + stime) * 1000 / perSecond);
  return true;
}

void readSchedstat(pid_t pid, ProcUsage& usage) {
  std::istringstream fields(readFile("/proc/" + std::to_string(pid) + "/schedstat").value_or(""));
  long long ns = 0;
  if (fields >> ns) usage.runTime = std::chrono::nanoseconds(ns);
}

// The line break and colon make the key match whole: "voluntary_ctxt_switches" is not found inside
// "nonvoluntary_ctxt_switches", nor "Pss" in "Pss_Dirty". stol() skips the blanks before the
// number and stops at the unit.
long statusValue(const std::string& status, const std::string& key) {
  const std::size_t at = status.find("\n" + key + ":");
  if (at == std::string::npos) return 0;
  return std::stol(status.substr(at + key.size() + 2));
}

void readStatus(pid_t pid, ProcUsage& usage) {
  std::string status = "\n";  // every key then follows a line break
  status += readFile("/proc/" + std::to_string(pid) + "/status").value_or("");
  usage.contextSwitches = statusValue(status, "voluntary_ctxt_switches") +
                          statusValue(status, "nonvoluntary_ctxt_switches");
  usage.peakRssKb = statusValue(status, "VmHWM");
}

void readSmapsRollup(pid_t pid, ProcUsage& usage) {
  std::string rollup = "\n";
  rollup += readFile("/proc/" + std::to_string(pid) + "/smaps_rollup").value_or("");
  usage.privateDirtyKb = statusValue(rollup, "Private_Dirty");
  usage.pssKb = statusValue(rollup, "Pss");
}

}  // namespace

ProcUsage ProcUsage::of(pid_t pid) {
  ProcUsage usage;
  if (!readTicks(pid, usage)) return usage;
  readSchedstat(pid, usage);
  readStatus(pid, usage);
  readSmapsRollup(pid, usage);
  usage.valid = true;
  return usage;
}

// Counters are subtracted, but the memory figures are levels, so they are taken from after.
ProcUsage operator-(const ProcUsage& after, const ProcUsage& before) {
  ProcUsage d;
  d.valid = after.valid && before.valid;
  d.tickedCpu = after.tickedCpu - before.tickedCpu;
  d.runTime = after.runTime - before.runTime;
  d.contextSwitches = after.contextSwitches - before.contextSwitches;
  d.peakRssKb = after.peakRssKb;
  d.privateDirtyKb = after.privateDirtyKb;
  d.pssKb = after.pssKb;
  return d;
}

}  // namespace korvat::e2e
