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

struct BulkCase {
  const char* name;
  std::vector<Key> keys;  // Enter follows
};

std::vector<Key> chars(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Key::ch(static_cast<std::uint8_t>(c)));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct LineOutcome {
  std::string line;
  ScreenMemory screen;
};

// The line and the screen it leaves, with the keys all typed ahead (taken in
// runs) or struck one at a time (taken key by key).
LineOutcome typeLine(const std::vector<Key>& keys, bool typedAhead) {
  MachineFixture f;
  f.console.clearScreen();
  f.console.locate(22, 70);
  Instant at{};
  for (const Key& k : keys) {
    at += std::chrono::milliseconds(10);
    f.terminal.key(k, typedAhead ? std::nullopt : std::optional<Instant>(at));
  }
  f.terminal.key(Key::ch(ch::kEnter));
  LineOutcome outcome{f.console.inputLine("ENTER X"), f.screen()};
  EXPECT_EQ(f.terminal.keysLeft(), 0u);
  return outcome;
}

// A paste takes runs of characters at once; the outcome is that of the same
// keys struck one by one: wraps, scrolls, erasing across rows, the 255 limit.
TEST(LineInput, TypedAheadRunsGiveWhatKeyByKeyGives) {
  const std::vector<BulkCase> cases = {
      {"digits", chars("2.086")},
      {"a wrapped line erased", chars(std::string(200, '5') + "\b\b") + chars("\x1b"
                                                                              "12")},
      {"past the limit", chars(std::string(300, '7') + "\b" + std::string(20, '8'))},
      {"extended keys between runs",
       chars("12") + std::vector<Key>{Key::extended(scan::kLeft), Key::extended(scan::kF1)} +
           chars("34\t5")},
      {"codes past 127", chars("\x82\xe9\xff")},
      {"mouse events are skipped",
       chars("1") + std::vector<Key>{Key{Key::Kind::MousePress, 0, 3, 4}} + chars("2")},
  };
  for (const BulkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineOutcome bulk = typeLine(c.keys, true);
    const LineOutcome single = typeLine(c.keys, false);
    EXPECT_EQ(bulk.line, single.line);
    EXPECT_TRUE(bulk.screen == single.screen);
    EXPECT_LE(bulk.line.size(), kMaxInputLine);
  }
}

}  // namespace
}  // namespace korvat
