#pragma once
// The program's whole run on the real terminal: the checks made before
// anything changes, the terminal and the PC stand-ins set up, the program run,
// and the terminal given back exactly once however it ends.

#include <functional>

#include "platform/commands.h"
#include "platform/machine.h"

namespace korvat {

// Commands run through `commands`, made by the caller: running them is a
// room above this one. Returns the exit status: ProgramEnd's, 0 when the program returns, 1 when
// the terminal will not do or on an internal error.
int runOnTerminal(CommandRunner& commands, const std::function<void(Machine&)>& program);

}  // namespace korvat
