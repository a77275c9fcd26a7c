#include "app/console_face.h"

#include "app/interpolation_run.h"

namespace korvat {
namespace {

// The row under "STRIKE ANY KEY TO CONTINUE...": blank while a result waits for its key.
constexpr int kCheckRow = 24;

}  // namespace

void ConsoleFace::startEntry() {
  console_.clearScreen();
  console_.locate(5, 15);
  console_.print({"Upper DF", "\t", "\t", "Upper T"});
  console_.locate(6, 15);
  console_.print({"Desired DF", "\t", "T_val"});
  console_.locate(7, 15);
  console_.print({"Lower DF", "\t", "\t", "Lower T"});
  console_.locate(25, 15);
  console_.print("ENTER A 0 FOR LOWER DF NUMBER TO EXIT!");
}

std::optional<std::string> ConsoleFace::answer(std::string_view prompt) {
  return console_.inputLine(prompt);
}

void ConsoleFace::refuseNumber(std::string_view message) { console_.print(message); }

// A misread answer is said before the key wait, as a refusal is; the rows'
// line keeps the blank row under it.
void ConsoleFace::showResult(std::string_view header, std::string_view line,
                             const CheckReport& check) {
  console_.print(header);
  console_.print(line);
  for (const std::string& misread : check.misread) console_.print(misread);
  console_.print(kStrikeAnyKey);
  if (!check.rows.empty()) showCheck(check.rows);
  waitKey();
}

void ConsoleFace::showCheck(std::string_view check) {
  // Into the blank row without a new line, so nothing scrolls; the next entry clears it.
  console_.locate(kCheckRow, 1);
  console_.printNoNewline({check.substr(0, kScreenCols)});
}

void ConsoleFace::refuseEntry(std::string_view message) {
  console_.print(message);
  console_.print(kStrikeAnyKey);
  waitKey();
}

void ConsoleFace::waitKey() {
  while (console_.inkey().empty()) {
  }
}

// Keys typed ahead for more entries end with the run; keys struck while its
// end stands are kept for the menu.
void ConsoleFace::endEarly() {
  console_.dropTypeAhead();
  console_.clearScreen();
  console_.locate(13, 15);
  console_.print("DATA WRITTEN TO [INT_DATA]");
  console_.sleep(4);
}

void ConsoleFace::endAfterLastEntry() {
  console_.dropTypeAhead();
  console_.clearScreen();
  console_.locate(13, 15);
  console_.print("THE DATA FROM THIS SERIES OF INTERPOLATIONS WRITTEN TO [INT_DATA]");
  console_.locate(24, 15);
  console_.print(kStrikeAnyKey);
  waitKey();
}

}  // namespace korvat
