#pragma once
// A failure that ends the program with the run-time error report. Thrown where
// it happens, reported once at the top of the program.

#include <cstdint>
#include <string>

#include "platform/dos_errors.h"

namespace korvat {

struct RuntimeError {
  int number = 0;
  int location = 0;     // the failing statement, shown after "pgm-ctr:"
  std::string cause{};  // in words, for the line under the report; may be empty
};

// The report's one line, the same on the screen and on standard error:
// "Error 75  at pgm-ctr: 1010 ", each number between blanks.
std::string runtimeErrorText(const RuntimeError& e);

}  // namespace korvat
