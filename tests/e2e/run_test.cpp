// An interpolation run from the menu, its report printed, the program left:
// what a user does on a normal day.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kHint = "              ENTER A 0 FOR LOWER DF NUMBER TO EXIT!";

// Rows from the top, the rest of the screen blank.
void expectScreen(const VirtualTerminal& screen, const std::vector<std::string>& rows) {
  for (int row = 1; row <= 25; ++row) {
    const auto at = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(screen.rowText(row), screenRow(at < rows.size() ? rows[at] : ""))
        << "row " << row << "\n"
        << screen.dump();
  }
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

bool rowIs(const VirtualTerminal& screen, int row, const std::string& text) {
  return screen.rowText(row) == screenRow(text);
}

std::vector<std::string> firstPromptScreen() {
  std::vector<std::string> rows(25);
  rows[3] = "              Upper DF          Upper T";
  rows[4] = "              Desired DF        T_val";
  rows[5] = "              Lower DF          Lower T";
  rows[23] = "ENTER LOWER DF NUMBER? ";
  rows[24] = kHint;
  return rows;
}

// Each word of `stty -a`, so that "echo" is not found inside "-echo".
std::vector<std::string> sttyWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\n' || c == ';') {
      if (!word.empty()) {
        words.push_back(word);
      }
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

bool has(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The entry's screen after `answers` of its prompts: rows 1-24 scrolled up
// once for each, the hint kept on row 25.
std::vector<std::string> screenAfterAnswers(const std::vector<std::string>& answered,
                                            const std::string& nextPrompt) {
  std::vector<std::string> rows = firstPromptScreen();
  const std::size_t scrolled = answered.size();
  std::rotate(rows.begin(), rows.begin() + static_cast<long>(scrolled), rows.begin() + 24);
  for (std::size_t i = 0; i < scrolled; ++i) rows[23 - scrolled + i] = answered[i];
  rows[23] = nextPrompt;
  return rows;
}

// Answers the prompt on row 24 and waits for the next; the whole screen must
// then be what the console holds, the row that came in at the foot included.
void typeAnswer(KorvatSession& s, const std::string& answer, const std::string& nextPrompt,
                std::vector<std::string>& answered) {
  std::string prompt = s.screen().rowText(24);
  prompt.erase(prompt.find_last_not_of(' ') + 1);
  answered.push_back(prompt + " " + answer);
  s.text(answer + "\r");
  ASSERT_TRUE(s.waitFor([&](const VirtualTerminal& t) { return rowIs(t, 24, nextPrompt); }, kLong))
      << answer << " then " << nextPrompt << "\n"
      << s.dump();
  expectScreen(s.screen(), screenAfterAnswers(answered, nextPrompt));
  EXPECT_EQ(s.screen().cell(24, 80).bg, kLightGrey) << "the new row's background";
}

TEST(KorvatRun, OneEntryThenPrintThenExit) {
  TempDir dir;
  CommandDir commands;
  const std::string received = commands.dir().file("received");
  const std::string modes = commands.dir().file("modes");
  const std::string part = received + ".part";
  // The copy appears whole, by a rename, when lp is done with it.
  commands.add("lp", "stty -a > " + quoted(modes) + "\n" +                       //
                         "cat \"$1\" > " + quoted(part) + "\n" +                 //
                         "mv " + quoted(part) + " " + quoted(received) + "\n" +  //
                         "echo 'request id is stand-in-1 (1 file(s))'\n");
  KorvatSession s(dir, {{"PATH", commands.path()}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();

  s.enter();
  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) { return rowIs(t, 24, "ENTER LOWER DF NUMBER? "); }, kLong))
      << s.dump();
  expectScreen(s.screen(), firstPromptScreen());
  EXPECT_EQ(s.screen().cursorPos(), (ScreenPos{24, 24}));
  EXPECT_TRUE(s.screen().cursorVisible());
  EXPECT_TRUE(s.screen().altScreen());
  EXPECT_EQ(readFile(dir.file("INT_DATA")), "   DF        T_VAL\r\n");

  std::vector<std::string> answered;
  ASSERT_NO_FATAL_FAILURE(typeAnswer(s, "20", "ENTER UPPER DF NUMBER? ", answered));
  ASSERT_NO_FATAL_FAILURE(typeAnswer(s, "30", "ENTER LOWER T VALUE? ", answered));
  ASSERT_NO_FATAL_FAILURE(typeAnswer(s, "2.086", "ENTER UPPER T VALUE? ", answered));
  ASSERT_NO_FATAL_FAILURE(typeAnswer(s, "2.042", "ENTER DF FOR DESIRED T? ", answered));
  s.text("25\r");
  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) { return rowIs(t, 23, "STRIKE ANY KEY TO CONTINUE..."); },
      kLong))
      << s.dump();
  std::vector<std::string> result(15);
  result.insert(result.end(), {"ENTER LOWER DF NUMBER? 20", "ENTER UPPER DF NUMBER? 30",
                               "ENTER LOWER T VALUE? 2.086", "ENTER UPPER T VALUE? 2.042",
                               "ENTER DF FOR DESIRED T? 25", "   DF        T_VAL",
                               "  25.000       2.064", "STRIKE ANY KEY TO CONTINUE...", "", kHint});
  expectScreen(s.screen(), result);
  EXPECT_EQ(s.screen().cursorPos(), (ScreenPos{24, 1}));
  const ScreenCell resultDigit = s.screen().cell(22, 3);
  EXPECT_EQ(resultDigit, (ScreenCell{U'2', kBlack, kLightGrey})) << resultDigit;
  const std::string report = "   DF        T_VAL\r\n  25.000       2.064\r\n";
  EXPECT_EQ(readFile(dir.file("INT_DATA")), report);

  // Any key starts the next entry; 0 as its lower DF ends the run.
  s.text("x");
  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) { return rowIs(t, 24, "ENTER LOWER DF NUMBER? "); }, kLong))
      << s.dump();
  expectScreen(s.screen(), firstPromptScreen());
  s.text("0\r");
  ASSERT_TRUE(s.waitForText("DATA WRITTEN TO [INT_DATA]", kLong)) << s.dump();
  const auto writtenSeen = Clock::now();
  std::vector<std::string> written(12);
  written.emplace_back("              DATA WRITTEN TO [INT_DATA]");
  expectScreen(s.screen(), written);
  ASSERT_TRUE(s.waitForMenu(1, milliseconds(15000))) << s.dump();
  const auto messageStood = Clock::now() - writtenSeen;
  EXPECT_GE(messageStood, milliseconds(3000));
  EXPECT_LE(messageStood, milliseconds(8000));
  EXPECT_EQ(menuScreenFaults(s.screen(), 1), "") << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), report);

  // Print report hands the file to lp on a terminal in its normal modes and
  // comes straight back: no key is pressed before the menu is there again.
  s.choose(1, 3);
  // The bar stands on the item before Enter is read, so the menu counts only
  // once lp has run.
  ASSERT_TRUE(s.waitFor(
      [&](const VirtualTerminal& t) { return readFile(received) && menuBarItem(t) == 3; }, kLong))
      << s.dump();
  EXPECT_EQ(readFile(received), report);
  const std::vector<std::string> words = sttyWords(readFile(modes).value_or(""));
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"}) {
    EXPECT_TRUE(has(words, mode)) << mode << " in\n" << readFile(modes).value_or("(no file)");
  }
  EXPECT_TRUE(s.screen().altScreen());

  s.choose(3, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), report);
}

}  // namespace
}  // namespace korvat::e2e
