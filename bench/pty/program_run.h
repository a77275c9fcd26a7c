#pragma once
// One program driven through the menu in a pseudo-terminal, as a user would:
// start, idle, bar moves, a resize, a lone Esc and, for KORVAT, a pasted run.

#include <chrono>
#include <string>
#include <vector>

#include "pty/figures.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace korvat::bench {

struct Program {
  std::string name;
  std::vector<std::string> argv;
  bool isKorvat = false;  // the title window, its menu loop and its data run
};

struct RunSettings {
  std::chrono::milliseconds idle{10000};
  int moves = 20;
  std::string rawReader;    // the raw pty reader a megabyte paste is set against; none: left out
  std::string echoKeys;     // the echo program typed keys' CPU is set against; none: left out
  std::string term;         // TERM for the program; empty: the harness's xterm-256color
  bool kittyModel = false;  // the terminal answers as kitty and fills scrolled-in rows as it does
};

// A pseudo-terminal session of `argv` in `dir`, with /bin/sh for SHELL and
// `term` for TERM (empty: the harness's xterm-256color).
e2e::PtySession::Options sessionOptions(const e2e::TempDir& dir, std::vector<std::string> argv,
                                        const std::string& term = "", bool kittyModel = false);

// True once KORVAT's menu stands with the bar on its first item.
bool menuShown(e2e::PtySession& s, std::chrono::milliseconds timeout);

// The bytes of an arrow key ('A' up, 'B' down) for a program whose output so far
// is `output`, as an xterm would send them.
std::string arrowKeyFor(const std::string& output, char direction);

// One fresh process through the whole script; adds one sample of each figure.
// Throws std::runtime_error, with the screen, when the program does not behave.
void measureRun(const Program& program, const RunSettings& settings, Samples& samples);

// The same start, one bar move and a resize under strace, for exact write counts.
void measureWrites(const Program& program, const std::string& strace, Samples& samples);

}  // namespace korvat::bench
