// The edited line: echo, Backspace and Left, Esc, Enter, the 255 limit and
// extended keys as character 0.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace korvat {
namespace {

using testing::MachineFixture;

struct Stroke {
  std::string chars;          // typed as characters
  std::uint8_t extended = 0;  // or one extended key
};

struct LineCase {
  const char* name;
  std::vector<Stroke> strokes;  // Enter follows
  std::string line;             // what the input yields
  std::string shown;            // the prompt's row as the user saw it
};

TEST(LineInput, Editing) {
  const std::vector<LineCase> cases = {
      {"typed keys", {{"20.5"}}, "20.5", "ENTER X? 20.5"},
      {"backspace removes the last", {{"123\b"}}, "12", "ENTER X? 12"},
      {"left arrow removes the last", {{"45"}, {"", scan::kLeft}}, "4", "ENTER X? 4"},
      {"backspace on an empty line", {{"\b\b7"}}, "7", "ENTER X? 7"},
      {"esc removes everything",
       {{"999\x1b"
         "3"}},
       "3",
       "ENTER X? 3"},
      {"other extended key is character 0",
       {{"1"}, {"", scan::kF1}, {"2"}},
       std::string("1\0"
                   "2",
                   3),
       std::string("ENTER X? 1\0"
                   "2",
                   12)},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineFixture f;
    f.console.clearScreen();
    f.console.locate(24, 1);
    for (const Stroke& s : c.strokes) {
      if (s.extended != 0) f.terminal.key(Key::extended(s.extended));
      else f.terminal.type(s.chars);
    }
    f.terminal.type("\r");
    EXPECT_EQ(f.console.inputLine("ENTER X"), c.line);
    // Enter scrolled the edited line up to row 23.
    std::string shown = f.row(23);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(f.rowTrimmed(24), "");
    EXPECT_EQ(f.console.cursorRow(), 24);
    EXPECT_EQ(f.console.cursorCol(), 1);
  }
}

TEST(LineInput, HoldsAtMost255CharactersAndBackspaceCrossesRows) {
  MachineFixture f;
  f.console.clearScreen();
  f.console.locate(24, 1);
  f.terminal.type(std::string(300, '7'));
  f.terminal.type("\b\b");
  f.terminal.type("\r");
  const std::string line = f.console.inputLine("P");
  EXPECT_EQ(line, std::string(253, '7'));
  // "P? " and 253 digits: 256 characters over four rows, scrolled up as they wrapped.
  EXPECT_EQ(f.rowTrimmed(20), "P? " + std::string(77, '7'));
  EXPECT_EQ(f.rowTrimmed(21), std::string(80, '7'));
  EXPECT_EQ(f.rowTrimmed(22), std::string(80, '7'));
  EXPECT_EQ(f.rowTrimmed(23), std::string(16, '7'));
  EXPECT_EQ(f.rowTrimmed(24), "");
}

TEST(LineInput, BackspaceAtTheStartOfAWrappedRowGoesBackToColumn80) {
  MachineFixture f;
  f.console.clearScreen();
  f.console.locate(10, 1);
  f.terminal.type(std::string(78, 'a') + "b\b\b");  // "P? " + 77 'a' ends the row; 'a' 'b' wrap
  EXPECT_THROW(f.console.inputLine("P"), ScriptExhausted);
  EXPECT_EQ(f.rowTrimmed(10), "P? " + std::string(77, 'a'));
  EXPECT_EQ(f.rowTrimmed(11), "");
  EXPECT_EQ(f.screen().cursorRow, 11);
  EXPECT_EQ(f.screen().cursorCol, 1);
}

}  // namespace
}  // namespace korvat
