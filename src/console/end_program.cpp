// The two ways out: end program, and the run-time error report.
#include <string>

#include "console/console.h"

namespace korvat {

void Console::endProgram(int status) {
  files_.closeAll();
  throw ProgramEnd{status, lastLine_};
}

void Console::reportError(const RuntimeError& e) {
  // A Ctrl+Break still pending makes this print end the program quietly instead.
  print({""});
  setColours(7, 0);
  print({runtimeErrorText(e)});
  // The report stays the farewell; its cause follows it on both screens.
  const std::string report = lastLine_;
  if (!e.cause.empty()) print({e.cause});
  files_.closeAll();
  throw ProgramEnd{e.number, report, e.cause};
}

}  // namespace korvat
