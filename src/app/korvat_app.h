#pragma once
// The program's main flow: start-up with the title window, then the main menu
// loop and its four actions, until Exit program.

#include <memory>

#include "app/interpolation_data.h"
#include "console/console.h"
#include "windows/toolkit.h"

namespace korvat {

inline constexpr const char* PRINTCOMMAND = "lp INT_DATA";

class KorvatApp {
 public:
  explicit KorvatApp(Console& console) : console_(console) {}

  // Runs until Exit program; a run-time error ends it with the report.
  void run();

 private:
  void startUp();
  void showTitle();
  void setMenuParameters();
  [[noreturn]] void mainMenuLoop();
  void carryOut(int choice);
  void shellToDos();
  void printReport();
  [[noreturn]] void exitProgram();

  Console& console_;
  std::unique_ptr<Toolkit> toolkit_;
  InterpolationData data_;
};

}  // namespace korvat
