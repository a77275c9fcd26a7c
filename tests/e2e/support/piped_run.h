#pragma once
// A program run with pipes for its standard streams, in a session of its own,
// so that it has no terminal at all: what scripts and CI see.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/exit_result.h"

namespace korvat::e2e {

struct PipedRun {
  std::vector<std::string> argv;           // argv[0] is a path
  std::string input;                       // written to standard input, which then ends
  std::string stdinFile;                   // instead of input: standard input from this file
  std::string cwd;                         // empty: the test's own
  std::map<std::string, std::string> env;  // added to PATH=/usr/bin:/bin LANG=C.UTF-8
  std::chrono::milliseconds timeout{10000};
};

struct PipedResult {
  ExitResult exit;
  std::string out;
  std::string err;
};

// Throws when the program cannot be started.
PipedResult runPiped(const PipedRun& run);

// `word` as one word of a command line for sh -c: in single quotes.
std::string shellQuoted(const std::string& word);

}  // namespace korvat::e2e
