#pragma once
// Thrown to leave the program from wherever it is: unwinding closes the report
// file, and main() restores the terminal once and prints the farewell on it.

#include <string>

namespace korvat {

struct ProgramEnd {
  int status = 0;
  std::string farewell;  // the last line printed, shown again on the normal screen
};

}  // namespace korvat
