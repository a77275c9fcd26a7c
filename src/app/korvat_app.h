#pragma once
// The program's main flow: start-up with the title window, then the main menu
// loop and the actions of its items, until Exit program.

#include <memory>
#include <span>
#include <string_view>

#include "app/interpolation_data.h"
#include "console/console.h"
#include "windows/toolkit.h"

namespace korvat {

inline constexpr const char* PRINTCOMMAND = "lp INT_DATA";

class KorvatApp {
 public:
  // With `check`, the interpolation run shows the exact T beside each result.
  explicit KorvatApp(Console& console, bool check = false) : console_(console), check_(check) {}

  // Runs until Exit program; a run-time error ends it with the report.
  void run();

 private:
  // An item of the main menu: its text and what choosing it does.
  struct MenuItem {
    std::string_view label;
    void (KorvatApp::*action)();
  };
  // The items in menu order; item 1 is the first.
  static std::span<const MenuItem> mainMenu();

  void startUp();
  void showTitle();
  void setMenuParameters();
  [[noreturn]] void mainMenuLoop();
  void carryOut(int choice);
  void inputData();
  void shellToDos();
  void printReport();
  [[noreturn]] void exitProgram();

  Console& console_;
  std::unique_ptr<Toolkit> toolkit_;
  InterpolationData data_;
  bool check_;
};

}  // namespace korvat
