// The main menu: its items as one table, the loop, and what each item does.
#include <iterator>

#include "app/interpolation_run.h"
#include "app/korvat_app.h"
#include "platform/attr.h"
#include "screen/direct_video.h"

namespace korvat {
namespace {

constexpr double kShellMessageSeconds = 4;

namespace at {
constexpr int kShell = 3020;
constexpr int kPrint = 3030;
}  // namespace at

}  // namespace

void KorvatApp::mainMenuLoop() {
  for (;;) {
    // The border colour has no counterpart on a terminal: nothing to write.
    QFILL(console_.machine().screen(), 1, 1, 25, 80, 32, ATTR(0, 15));
    toolkit_->POPUPMENU();
    carryOut(toolkit_->MENUCHOICE);
  }
}

std::span<const KorvatApp::MenuItem> KorvatApp::mainMenu() {
  static constexpr MenuItem kItems[] = {
      {" Input Data ", &KorvatApp::inputData},
      {" Shell to DOS ", &KorvatApp::shellToDos},
      {" Print report ", &KorvatApp::printReport},
      {" Exit program ", &KorvatApp::exitProgram},
  };
  static_assert(std::size(kItems) <= kMaxMenuItems);
  return kItems;
}

void KorvatApp::carryOut(int choice) {
  const std::span<const MenuItem> items = mainMenu();
  // Esc chooses 0: nothing.
  if (choice < 1 || choice > static_cast<int>(items.size())) return;
  (this->*items[static_cast<std::size_t>(choice - 1)].action)();
}

void KorvatApp::inputData() { runOnConsole(console_, data_, check_); }

void KorvatApp::shellToDos() {
  static const std::string message = "Type 'EXIT' to return to KORVAT";
  console_.clearScreen();
  console_.print(message);
  // Keys struck while the message stands are the shell's first input.
  console_.leaveKeysToCommand();
  console_.sleep(kShellMessageSeconds);
  // On the user's screen too, above the shell's prompt.
  console_.runCommand("", at::kShell, nullptr, &message);
  console_.clearScreen();
}

void KorvatApp::printReport() {
  // A failed print leaves the complaint readable until a key is struck.
  static const std::string holdPrompt = kStrikeAnyKey;
  console_.runCommand(PRINTCOMMAND, at::kPrint, &holdPrompt);
}

void KorvatApp::exitProgram() {
  console_.setColours(7, 0);
  console_.clearScreen();
  console_.print("Program exited...");
  console_.endProgram(0);
}

}  // namespace korvat
