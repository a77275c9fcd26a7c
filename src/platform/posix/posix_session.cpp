/*
 * Turns the ways a program can end into an exit status and the lines shown after it. An unusable
 * terminal is reported before the session's objects are built, and a failed start is torn down on
 * the spot. Otherwise runProgram() catches what the program throws and hands it back as an Ending,
 * so that the terminal is restored before the outcome is told.
 */
#include "platform/posix/posix_session.h"

#include <unistd.h>

#include <exception>
#include <string>
#include <string_view>

#include "platform/posix/hot_memory.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_terminal.h"
#include "platform/posix/write_all.h"
#include "platform/program_end.h"

namespace korvat {
namespace {

void sayOnStderr(std::string_view line) {
  std::string text(line);
  text += '\n';
  writeAll(STDERR_FILENO, text);
}

struct Ending {
  int status = 0;
  std::string farewell;
  std::string cause;
  std::string internalError;  // non-empty: a fault of the program itself
};

Ending runProgram(const std::function<void(Machine&)>& program, Machine& machine) {
  try {
    program(machine);
    return {};
  } catch (const ProgramEnd& end) {
    return {end.status, end.farewell, end.cause, {}};
  } catch (const std::exception& e) {
    return {1, {}, {}, e.what()};
  } catch (...) {
    return {1, {}, {}, "unknown exception"};
  }
}

}  // namespace

int runOnTerminal(CommandRunner& commands, const std::function<void(Machine&)>& program) {
  if (const auto reason = PosixTerminal::unusableReason()) {
    sayOnStderr(*reason);
    return 1;
  }
  PosixClock clock;
  PosixTerminal terminal(clock);
  try {
    terminal.start();
  } catch (const ProgramEnd& end) {  // the terminal went away at once
    terminal.teardown();
    // Only the status is used here; the farewell and the cause are not written.
    return end.status;
  } catch (const std::exception& e) {
    terminal.teardown();
    sayOnStderr(std::string("korvat: cannot use the terminal: ") + e.what());
    return 1;
  }
  PosixFileSystem files;
  // The machine keeps references to these objects, so they are declared before it and outlive it.
  Machine machine(terminal, clock, files, commands);
  markHotStack({{&terminal, sizeof terminal}, {&machine, sizeof machine}});
  const Ending ending = runProgram(program, machine);
  // This comes before the messages below, so that they do not land on the program's screen.
  terminal.teardown();
  if (!ending.internalError.empty()) {
    sayOnStderr("korvat: internal error: " + ending.internalError);
  } else if (!ending.farewell.empty()) {
    // The cause is written only under a farewell, never alone.
    terminal.writeLineAfterTeardown(ending.farewell);
    if (!ending.cause.empty()) terminal.writeLineAfterTeardown(ending.cause);
  }
  return ending.status;
}

}  // namespace korvat
