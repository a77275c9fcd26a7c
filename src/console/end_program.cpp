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
  const std::string number = " " + std::to_string(e.number) + " ";
  const std::string location = " " + std::to_string(e.location) + " ";
  print({"Error", number, " at pgm-ctr:", location});
  endProgram(e.number);
}

}  // namespace korvat
