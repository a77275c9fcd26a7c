#pragma once
// The write() calls of a program run under strace, for exact write counts:
// reading the pseudo-terminal can merge writes that come close together.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korvat::bench {

struct TracedWrite {
  double at = 0;  // seconds since the epoch, as strace -ttt prints them
  int fd = -1;
  bool escapes = false;  // holds an ESC: terminal output
  std::size_t bytes = 0;
  bool framesWindow = false;  // holds the top-left corner of a double frame
};

// The arguments that put `argv` under strace, writing its log to `logPath`.
std::vector<std::string> underStrace(const std::string& strace, const std::string& logPath,
                                     const std::vector<std::string>& argv);

// Every write and writev in a log of strace -f -ttt -xx, in order.
std::vector<TracedWrite> readWriteTrace(const std::string& logPath);

// Only the writes to descriptors that ever wrote an escape sequence: the
// terminal, not a signal handler's self-pipe or a file.
std::vector<TracedWrite> terminalWrites(const std::vector<TracedWrite>& log);

struct WriteCount {
  std::size_t writes = 0;
  std::size_t bytes = 0;
};

// The writes made in [from, to).
WriteCount countWrites(const std::vector<TracedWrite>& log, double from, double to);

// Where the first pause of at least `gap` seconds between writes ends: the
// time of the first write after it.
std::optional<double> afterFirstGap(const std::vector<TracedWrite>& log, double gap);

}  // namespace korvat::bench
