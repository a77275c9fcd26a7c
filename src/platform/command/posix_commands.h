#pragma once
// The command interpreter as a child process: SHELL (or /bin/sh), given "-c"
// and the text, or interactive for an empty text. The program waits for it
// like system() does, deaf to the keyboard's INT and QUIT meanwhile.

#include "platform/commands.h"

namespace korvat {

class PosixCommands : public CommandRunner {
 public:
  // Throws ProgramEnd when SIGTERM or SIGHUP came while the command ran.
  CommandResult run(const std::string& text) override;
};

}  // namespace korvat
