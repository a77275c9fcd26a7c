/*
 * Builds the strace command line and turns the log it leaves into counts of terminal writes. The
 * log is parsed into one record a write, then narrowed to the terminal's descriptors, and only
 * then counted by time window or searched for a pause. Times stay in seconds since the epoch, so
 * callers can set window bounds from the system clock.
 */
#include "pty/write_trace.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

namespace korvat::bench {
namespace {

// strace -xx prints every byte of a string as \xNN.
constexpr std::string_view kFrameCorner = "\\xe2\\x95\\x94";  // U+2554
constexpr std::string_view kEscape = "\\x1b";

bool isWrite(std::string_view call) { return call == "write" || call == "writev"; }

// "1234 1700000000.123456 write(3, ..." -> the pid, the time and the call's name.
struct LineHead {
  std::string pid;
  double at = 0;
  // This and `rest` are views into the parsed line, which must outlive the head.
  std::string_view call;
  std::string_view rest;
};

std::optional<LineHead> parseHead(std::string_view line) {
  LineHead head;
  const std::size_t firstSpace = line.find(' ');
  if (firstSpace == std::string_view::npos) return std::nullopt;
  std::string_view timeText = line.substr(0, firstSpace);
  std::string_view rest = line.substr(firstSpace + 1);
  // A time has a dot and a pid has none, so "1234" is taken as the pid and the next field as the
  // time.
  if (timeText.find('.') == std::string_view::npos) {  // a pid comes first
    head.pid = std::string(timeText);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    timeText = rest.substr(0, space);
    rest = rest.substr(space + 1);
  }
  head.at = std::strtod(std::string(timeText).c_str(), nullptr);
  const std::size_t paren = rest.find('(');
  const std::size_t resumed = rest.find(" resumed>");
  // Tested before the parenthesis, since a resumed line can hold one in its error text. "<...
  // write resumed>) = 5" gives the call "write" and a rest that starts at " resumed>".
  if (rest.starts_with("<... ") && resumed != std::string_view::npos) {
    head.call = rest.substr(5, resumed - 5);
    head.rest = rest.substr(resumed);
  } else if (paren != std::string_view::npos) {
    head.call = rest.substr(0, paren);
    head.rest = rest.substr(paren);
  }
  return head;
}

// The " = N" at the end of a finished call; nothing for an unfinished one.
std::optional<std::size_t> returned(std::string_view rest) {
  // A failed call, such as ") = -1 EAGAIN", gives 0, which is not the same as nothing: the call
  // has ended and no resumed line is awaited.
  const std::size_t eq = rest.rfind(") = ");
  if (eq == std::string_view::npos) return std::nullopt;
  const long n = std::strtol(std::string(rest.substr(eq + 4)).c_str(), nullptr, 10);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

std::vector<std::string> underStrace(const std::string& strace, const std::string& logPath,
                                     const std::vector<std::string>& argv) {
  // -f follows child processes, the large -s keeps long strings from being cut before an escape or
  // corner is seen, and -o keeps the trace itself off the terminal.
  std::vector<std::string> traced = {
      strace, "-f", "-ttt", "-xx", "-s", "1000000", "-e", "trace=write,writev", "-o", logPath};
  traced.insert(traced.end(), argv.begin(), argv.end());
  return traced;
}

std::vector<TracedWrite> readWriteTrace(const std::string& logPath) {
  std::vector<TracedWrite> log;
  std::map<std::string, std::size_t> unfinished;  // pid -> its write still running
  std::ifstream in(logPath);
  for (std::string line; std::getline(in, line);) {
    const std::optional<LineHead> head = parseHead(line);
    if (!head || !isWrite(head->call)) continue;
    const std::optional<std::size_t> bytes = returned(head->rest);
    // The second half of a split call adds no record. It fills in the byte count of the earlier
    // one, which keeps its start time and place: if pid 7 left index 4 open, ") = 12" sets
    // log[4].bytes to 12.
    if (head->rest.starts_with(" resumed>")) {
      const auto it = unfinished.find(head->pid);
      if (it != unfinished.end() && bytes) log[it->second].bytes = *bytes;
      if (it != unfinished.end()) unfinished.erase(it);
      continue;
    }
    TracedWrite w;
    w.at = head->at;
    w.bytes = bytes.value_or(0);
    w.fd = std::atoi(std::string(head->rest.substr(1)).c_str());
    w.escapes = line.find(kEscape) != std::string::npos;
    w.framesWindow = line.find(kFrameCorner) != std::string::npos;
    // Must come before the push, while the size is still the index this record will get. An index
    // also stays good when the vector grows.
    if (!bytes) unfinished[head->pid] = log.size();
    log.push_back(w);
  }
  return log;
}

std::vector<TracedWrite> terminalWrites(const std::vector<TracedWrite>& log) {
  // Two passes, because a descriptor may write plain text before its first escape, and those
  // earlier writes must be kept too.
  std::set<int> terminal;
  for (const TracedWrite& w : log) {
    if (w.escapes) terminal.insert(w.fd);
  }
  std::vector<TracedWrite> kept;
  for (const TracedWrite& w : log) {
    if (terminal.count(w.fd) != 0) kept.push_back(w);
  }
  return kept;
}

WriteCount countWrites(const std::vector<TracedWrite>& log, double from, double to) {
  WriteCount count;
  for (const TracedWrite& w : log) {
    // The end is left out so that windows sharing a bound count no write twice: one at exactly
    // 20.0 falls in [20, 30), not in [10, 20).
    if (w.at < from || w.at >= to) continue;
    ++count.writes;
    count.bytes += w.bytes;
  }
  return count;
}

std::optional<double> afterFirstGap(const std::vector<TracedWrite>& log, double gap) {
  // Starts at the second write, as a pause needs one before it; an empty log or a single write
  // gives nothing. Times 5.0, 5.1 and 7.2 with a gap of 1 give 7.2.
  for (std::size_t i = 1; i < log.size(); ++i) {
    if (log[i].at - log[i - 1].at >= gap) return log[i].at;
  }
  return std::nullopt;
}

}  // namespace korvat::bench
