#pragma once
// The command interpreter: SHELL (or /bin/sh), interactive for an empty text,
// otherwise given "-c" and the text.

#include <string>

namespace korvat {

struct CommandResult {
  bool started = false;  // false: the interpreter could not be started
  int status = 0;        // exit status, or 128 + signal
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual CommandResult run(const std::string& text) = 0;
};

}  // namespace korvat
