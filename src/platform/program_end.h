#pragma once
// Thrown to leave the program from wherever it is: unwinding closes the report
// file, and main() restores the terminal once and prints the farewell on it.

#include <csignal>
#include <string>

namespace korvat {

// Exit statuses for an end by a signal, as a shell reports a process it killed.
constexpr int signalStatus(int signo) { return 128 + signo; }
inline constexpr int kBreakStatus = signalStatus(SIGINT);   // Ctrl+Break (Ctrl+C)
inline constexpr int kHangUpStatus = signalStatus(SIGHUP);  // also: the terminal has gone

struct ProgramEnd {
  int status = 0;
  std::string farewell;  // the last line printed, shown again on the normal screen
  std::string cause{};   // a run-time error's cause in words, shown under it
};

}  // namespace korvat
