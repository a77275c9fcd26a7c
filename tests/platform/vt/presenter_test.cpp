/*
 * Plays both ends of the link to a terminal: a ScreenMemory is changed, Presenter turns it into a
 * frame of escape sequences, and an AnsiScreen applies that frame and is compared with the same
 * ScreenMemory. A presenter's first frame, and the first after invalidate, repaints everything;
 * later frames are diffs against what was sent before. Non-empty frames must therefore be applied
 * in order, and output from elsewhere has to be paired with invalidate. Fixed cases pin byte
 * counts and exact sequences, while seeded random walks check the same round trip under different
 * terminal profiles.
 */
#include "platform/vt/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/vt/cp437.h"
#include "support/ansi_screen.h"
#include "support/byte_spelling.h"
#include "support/screen_match.h"

namespace korvat {
namespace {

// Setting private mode 2026 asks the terminal to hold its display until the mode is reset, so a
// long frame appears at once.
const std::string kBegin = "\x1b[?2026h";
const std::string kEnd = "\x1b[?2026l";

// Counts matches of `part`, stepping one character past the start of each, so overlapping matches
// count too. `part` must not be empty, or every position would match.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The size test comes first so that body can subtract both wrapper lengths from the frame's size
// without wrapping below zero.
bool bracketed(const std::string& frame) {
  return frame.size() >= kBegin.size() + kEnd.size() && frame.starts_with(kBegin) &&
         frame.ends_with(kEnd);
}

// The frame without its synchronized-output wrapper, where it has one; a frame
// without it is short and has no bracket anywhere.
std::string body(const std::string& frame) {
  // The unwrapped path checks as well as returns: a lone begin or end anywhere fails, and so does
  // a frame over 256 bytes. The failures are not fatal, so callers still get the text back.
  if (!bracketed(frame)) {
    EXPECT_EQ(frame.find("\x1b[?2026"), std::string::npos) << testing::spelt(frame);
    EXPECT_LE(frame.size(), 256u) << "long frame without synchronized output";
    return frame;
  }
  // bracketed looks at the two ends alone; this catches a second begin in the middle.
  EXPECT_EQ(occurrences(frame, kBegin), 1u) << testing::spelt(frame);
  return frame.substr(kBegin.size(), frame.size() - kBegin.size() - kEnd.size());
}

// Every SGR sequence in the frame, in order.
std::vector<std::string> sgrSequences(const std::string& frame) {
  // Walks from one CSI introducer to the next and keeps those whose digits and semicolons run
  // straight into an `m`. For "\x1b[?25h" the scan stops at the question mark, so private modes
  // are dropped, as are moves, erases and a sequence cut off at the end of the text.
  std::vector<std::string> found;
  for (auto at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
    const auto end = frame.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && frame[end] == 'm')
      found.push_back(frame.substr(at, end + 1 - at));
  }
  return found;
}

// Screen bytes come in pairs, the character code and then its attribute, hence the step of two.
// The cursor keeps the default that ScreenMemory gives it.
ScreenMemory filled(std::uint8_t code, std::uint8_t attr) {
  ScreenMemory screen;
  for (std::size_t i = 0; i < screen.bytes.size(); i += 2) {
    screen.bytes[i] = code;
    screen.bytes[i + 1] = attr;
  }
  return screen;
}

// All four edges are inclusive and count from 1, so 5, 20, 5, 60 is a single row of 41 cells. A
// bottom above the top, or a right edge before the left, writes nothing.
void fillRect(ScreenMemory& screen, int top, int left, int bottom, int right, std::uint8_t code,
              std::uint8_t attr) {
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      screen.ch(row, col) = code;
      screen.attr(row, col) = attr;
    }
  }
}

// Does not wrap or clip: the text has to fit between `col` and the end of the row. The column
// advances in the attribute's statement, after the code has been stored in the same cell.
void putText(ScreenMemory& screen, int row, int col, const std::string& text, std::uint8_t attr) {
  for (char c : text) {
    screen.ch(row, col) = static_cast<std::uint8_t>(c);
    screen.attr(row, col++) = attr;
  }
}

// A desktop with a framed window on it, like the program's menus.
ScreenMemory menuScreen() {
  // 0xF0 is black on light grey with the blink bit set, so the desktop is made of blanks whose
  // blink cannot be seen.
  ScreenMemory screen = filled(32, 0xF0);
  fillRect(screen, 5, 20, 15, 60, 32, 0x1F);
  // Codes 205 and 186 are the double horizontal and vertical lines of code page 437. The edges
  // overlap at the corners, so the four corner codes are stored after them; the other way round,
  // the verticals would overwrite them.
  fillRect(screen, 5, 20, 5, 60, 205, 0x1F);
  fillRect(screen, 15, 20, 15, 60, 205, 0x1F);
  fillRect(screen, 5, 20, 15, 20, 186, 0x1F);
  fillRect(screen, 5, 60, 15, 60, 186, 0x1F);
  screen.ch(5, 20) = 201;
  screen.ch(5, 60) = 187;
  screen.ch(15, 20) = 200;
  screen.ch(15, 60) = 188;
  putText(screen, 7, 23, "Interpolation", 0x1F);
  putText(screen, 8, 23, "Exit to the command shell", 0x1F);
  screen.cursorRow = 7;
  screen.cursorCol = 23;
  return screen;
}

// Rows 1-24 move up `lines`, as the console scrolls them (and tells); row 25 stays.
void scrollConsole(ScreenMemory& screen, int lines, std::uint8_t attr) {
  // One row is 80 cells of two bytes, 160 in all. `row(r)` is the iterator to the first byte of
  // row r, counted from 1.
  constexpr auto kRowBytes = static_cast<std::ptrdiff_t>(kScreenCols) * 2;
  const auto row = [&screen](int r) { return screen.bytes.begin() + (r - 1) * kRowBytes; };
  for (int i = 0; i < lines; ++i) {
    // The end of the source is the start of row 25, so rows 2-24 land on rows 1-23 and row 25 is
    // left out. Source and target overlap, which a forward copy allows because the target begins
    // before the source.
    std::copy(row(2), row(kScreenRows), row(1));
    // Row 24 still holds its old text after the copy, so it is blanked in the given attribute, up
    // to the first byte of row 25.
    for (auto* cell = &*row(kScreenRows - 1); cell != &*row(kScreenRows); cell += 2) {
      cell[0] = ' ';
      cell[1] = attr;
    }
    // Told once for each line moved, so a scroll by three is recorded as three marks on top of the
    // changed bytes.
    screen.markScroll();
  }
}

// A console page: prompts and answers in rows 1-24, a line in row 25.
ScreenMemory consolePage(std::uint8_t attr) {
  // Each row ends in its own number, 7 on row 1 up to 168 on row 24, so no two rows are equal and
  // a shift can be recognised by comparing rows. The prompt is 23 characters long, so the number
  // starts in column 24 and row 24's answer fills columns 24-26.
  ScreenMemory screen = filled(32, attr);
  for (int row = 1; row <= kScreenRows - 1; ++row)
    putText(screen, row, 1, "ENTER LOWER DF NUMBER? " + std::to_string(row * 7), attr);
  putText(screen, 25, 15, "ENTER A 0 FOR LOWER DF NUMBER TO EXIT!", attr);
  return screen;
}

// The standard distribution is not defined for 8-bit types, so it draws an int and the result is
// narrowed.
std::uint8_t randomByte(std::mt19937& rng) {
  return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng));
}

// Both ends are included, so 0 to 7 gives eight outcomes; `low` must not exceed `high`.
int randomIn(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// Codes and attributes take any value, control codes and all three blanks among them, but the
// cursor stays on the screen. It is mutate that puts the cursor outside.
ScreenMemory randomScreen(std::mt19937& rng) {
  ScreenMemory screen;
  for (auto& byte : screen.bytes) byte = randomByte(rng);
  screen.cursorRow = randomIn(rng, 1, kScreenRows);
  screen.cursorCol = randomIn(rng, 1, kScreenCols);
  return screen;
}

// Leaves text, colours, a hidden cursor and a stray pen on the terminal, as
// another program or a resize would.
void scramble(AnsiScreen& terminal, std::mt19937& rng) {
  // The cursor is hidden and not shown again here, so a repaint that forgets to show it will be
  // noticed.
  std::string junk = "\x1b[?25l";
  for (int i = 0; i < 40; ++i) {
    // Columns stop at 70 because each piece is five cells wide: the last one touched is 74, so
    // nothing here reaches the right edge or wraps.
    junk += "\x1b[" + std::to_string(randomIn(rng, 1, 25)) + ";" +
            std::to_string(randomIn(rng, 1, 70)) + "H";
    // Each piece sets blink and two colours without a reset, so the terminal is left with a pen
    // the presenter does not know about.
    junk += "\x1b[5;" + std::to_string(randomIn(rng, 30, 37)) + ";" +
            std::to_string(randomIn(rng, 40, 47)) + "m";
    junk += "junk\xe2\x96\x88";
  }
  terminal.apply(junk);
}

// One change of the kinds the program makes, chosen at random.
void mutate(ScreenMemory& screen, std::mt19937& rng) {
  // Codes 0, 32 and 255 all look blank, and a diff has to treat them alike.
  const std::uint8_t blanks[] = {0, 32, 255};
  // Bottom and right are drawn from top and left upwards, so the rectangle holds at least one
  // cell. The numbers are drawn even for changes that do not use them.
  const int top = randomIn(rng, 1, kScreenRows);
  const int left = randomIn(rng, 1, kScreenCols);
  const int bottom = randomIn(rng, top, kScreenRows);
  const int right = randomIn(rng, left, kScreenCols);
  const std::uint8_t attr = randomByte(rng);
  switch (randomIn(rng, 0, 7)) {
    case 0:
      screen.ch(top, left) = randomByte(rng);
      screen.attr(top, left) = attr;
      break;
    case 1:  // a window opens or closes
      fillRect(screen, top, left, bottom, right, blanks[randomIn(rng, 0, 2)], attr);
      break;
    case 2:  // a line of text
      for (int col = left; col <= right; ++col) {
        screen.ch(top, col) = static_cast<std::uint8_t>(randomIn(rng, 32, 126));
        screen.attr(top, col) = attr;
      }
      break;
    case 3:  // a bar moves: colours change, text stays
      for (int col = left; col <= right; ++col) screen.attr(top, col) = attr;
      break;
    case 4:
      screen = filled(blanks[randomIn(rng, 0, 2)], attr);
      break;
    case 5:
      fillRect(screen, top, left, bottom, right, randomByte(rng), attr);
      break;
    case 6:  // the console scrolls, often by a line
      // Half of the scrolls are by one line and the rest by 1 to 24. At 24 no row survives in rows
      // 1-24, so there is nothing left to shift and a presenter has to cope with that too.
      scrollConsole(screen, randomIn(rng, 0, 1) == 0 ? 1 : randomIn(rng, 1, 24), attr);
      putText(screen, 24, 1, "PROMPT? " + std::to_string(top), attr);
      break;
    default:
      break;  // nothing but the cursor
  }
  // Reaches up to two cells past each edge, rows -2 to 27 and columns -2 to 82, so the walks also
  // cover a console cursor that must be brought back onto the screen.
  screen.cursorRow = randomIn(rng, -2, kScreenRows + 2);
  screen.cursorCol = randomIn(rng, -2, kScreenCols + 2);
}

// The terminal is scrambled before the first frame, so the frame cannot count on a clear screen, a
// default pen or a visible cursor. The cursor must be shown exactly once, and the wrapper must
// open and close exactly once around it all.
TEST(Presenter, FirstFrameDrawsEverythingInOneSynchronizedBlock) {
  std::mt19937 rng(7);
  struct Case {
    const char* name;
    ScreenMemory screen;
  };
  const std::vector<Case> cases = {
      {"random codes and attributes", randomScreen(rng)},
      {"menu on the desktop", menuScreen()},
      {"blank in blinking white", filled(32, 0xF0)},
      {"full of block glyphs", filled(219, 0x4E)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Presenter presenter;
    AnsiScreen terminal;
    scramble(terminal, rng);
    const std::string frame = presenter.render(c.screen);
    terminal.apply(frame);
    EXPECT_TRUE(frame.starts_with(kBegin));
    EXPECT_TRUE(frame.ends_with(kEnd));
    EXPECT_EQ(occurrences(frame, kBegin), 1u);
    EXPECT_EQ(occurrences(frame, kEnd), 1u);
    EXPECT_EQ(occurrences(frame, "\x1b[?25h"), 1u);
    EXPECT_TRUE(wellFormed(terminal));
    EXPECT_TRUE(showsScreen(terminal, c.screen));
  }
}

// Only a frame that could be seen half drawn goes inside synchronized output:
// one short write to one row, after at most the line it fed in, cannot.
TEST(Presenter, OnlyFramesThatCanBeSeenHalfDrawnAreBracketed) {
  struct Case {
    const char* name;
    std::function<void(ScreenMemory&)> change;
    bool bracketed;
    // An empty string means the bytes are not pinned, and the comparison is then skipped.
    std::string exactly = {};  // the whole frame, where it is pinned
  };
  const auto cursorAt = [](ScreenMemory& s, int row, int col) {
    s.cursorRow = row;
    s.cursorCol = col;
  };
  // Scrolls, writes the prompt on the fresh row 24 and leaves the cursor in column 24, just after
  // the 23 characters.
  const auto nextPrompt = [cursorAt](ScreenMemory& s, int lines) {
    scrollConsole(s, lines, 0x07);
    putText(s, 24, 1, "ENTER UPPER DF NUMBER? ", 0x07);
    cursorAt(s, 24, 24);
  };
  const std::vector<Case> cases = {
      {.name = "a typed character",
       .change =
           [cursorAt](ScreenMemory& s) {
             // The cursor already stands at column 27 in the right colours, and writing the digit
             // carries it to 28, where the console wants it. One byte therefore does the whole
             // job, with no move and no SGR.
             putText(s, 24, 27, "5", 0x07);
             cursorAt(s, 24, 28);
           },
       .bracketed = false,
       .exactly = "5"},
      {.name = "a Backspace",
       .change =
           [cursorAt](ScreenMemory& s) {
             // From column 27 a backspace steps to 26, the space blanks the last digit and moves
             // on to 27, and a second backspace returns to 26. That is why the frame has three
             // bytes.
             putText(s, 24, 26, " ", 0x07);
             cursorAt(s, 24, 26);
           },
       .bracketed = false,
       .exactly = "\b \b"},
      {.name = "the cursor alone",
       .change = [cursorAt](ScreenMemory& s) { cursorAt(s, 10, 10); },
       .bracketed = false},
      {.name = "the next prompt on the line fed in",
       .change = [nextPrompt](ScreenMemory& s) { nextPrompt(s, 1); },
       .bracketed = false},
      {.name = "two rows",
       .change =
           [](ScreenMemory& s) {
             // Each write is a single character, so it is the number of rows and not the length
             // that calls for the wrapper.
             putText(s, 5, 1, "A", 0x07);
             putText(s, 24, 30, "B", 0x07);
           },
       .bracketed = true},
      {.name = "a prompt after two lines fed",
       .change = [nextPrompt](ScreenMemory& s) { nextPrompt(s, 2); },
       .bracketed = true},
      {.name = "a line fed and a row above changed",
       .change =
           [nextPrompt](ScreenMemory& s) {
             // The prompt alone would go out unwrapped, as in the one-line case above; the extra
             // character on row 3 makes the difference.
             nextPrompt(s, 1);
             putText(s, 3, 1, "X", 0x07);
           },
       .bracketed = true},
      {.name = "one row too long for one read",
       .change =
           [](ScreenMemory& s) {
             // Colours alternate from cell to cell, so no SGR can be shared. At about eight bytes
             // of colour and one of text, 80 cells come to some 720 bytes, far above the 256
             // allowed without a wrapper.
             for (int col = 1; col <= kScreenCols; ++col)
               putText(s, 12, col, "x", col % 2 == 0 ? 0x1F : 0x4E);
           },
       .bracketed = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMemory screen = consolePage(0x07);
    cursorAt(screen, 24, 27);  // after the answer on row 24
    Presenter presenter;
    AnsiScreen terminal;
    // The first frame is a full repaint and is applied without checks; it gives the diff that
    // follows a known starting point.
    terminal.apply(presenter.render(screen));
    c.change(screen);
    const std::string frame = presenter.render(screen);
    terminal.apply(frame);
    EXPECT_EQ(bracketed(frame), c.bracketed) << testing::spelt(frame);
    // Called for the expectations inside it; the returned text is not needed.
    body(frame);
    if (!c.exactly.empty()) {
      EXPECT_EQ(testing::spelt(frame), testing::spelt(c.exactly));
    }
    EXPECT_TRUE(wellFormed(terminal));
    EXPECT_TRUE(showsScreen(terminal, screen));
  }
}

// One random walk of screen changes under one set of options: after every
// frame the terminal must be well formed and show what `shows` expects.
struct RandomWalk {
  // `options` is what the presenter is told and the two flags below are how the simulated terminal
  // behaves. They are set separately, so a walk for a limited terminal has to say so on both
  // sides.
  TerminalProfile options;
  bool backColourErase = true;  // the terminal's
  bool scrollFills = true;      // the terminal's
  int steps = 300;
  bool scrolls = false;  // one change in ten scrolls the console's rows instead
  // Runs right after a scramble and gets the seed, so a walk can leave the terminal in a state
  // that differs from seed to seed.
  std::function<void(AnsiScreen&, unsigned seed)> afterScramble = [](AnsiScreen&, unsigned) {};
  // Sees each frame before the terminal does, including empty ones.
  std::function<void(const std::string&)> checkFrame = [](const std::string&) {};
  std::function<bool(const AnsiScreen&, const ScreenMemory&)> shows =
      [](const AnsiScreen& t, const ScreenMemory& s) { return showsScreen(t, s); };
};

// Makes one change per step, renders, checks the bytes, applies them and compares. Screen, changes
// and scrambles draw on one generator, so a failing step can be reached again from its seed. It
// returns void because the ASSERT macros need that.
void walkRandomly(const RandomWalk& walk, unsigned seed) {
  std::mt19937 rng(seed);
  Presenter presenter(walk.options);
  AnsiScreen terminal(walk.backColourErase, walk.scrollFills);
  ScreenMemory screen = randomScreen(rng);
  for (int step = 0; step < walk.steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // About one step in 41 stands for interference from outside. The screen itself is left alone
    // then, so the next frame has to restore all of it.
    if (randomIn(rng, 0, 40) == 0) {
      // Without this the presenter would diff against a picture the terminal no longer shows, and
      // the junk would stay.
      presenter.invalidate();
      scramble(terminal, rng);
      walk.afterScramble(terminal, seed);
    } else if (walk.scrolls && randomIn(rng, 0, 10) == 0) {
      scrollConsole(screen, randomIn(rng, 1, 3), randomByte(rng));
    } else {
      mutate(screen, rng);
    }
    const std::string frame = presenter.render(screen);
    // An ASSERT inside the callback returns from the callback alone; this wrapper turns it into
    // the end of the walk, before the frame is applied.
    ASSERT_NO_FATAL_FAILURE(walk.checkFrame(frame));
    terminal.apply(frame);
    ASSERT_TRUE(wellFormed(terminal));
    ASSERT_TRUE(walk.shows(terminal, screen));
  }
}

// Runs the walk for seeds 1 to `seeds` and stops at the first fatal failure. `name` goes into the
// trace, to tell apart several walks within one test.
void walkRandomly(const RandomWalk& walk, unsigned seeds, const std::string& name) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + name);
    ASSERT_NO_FATAL_FAILURE(walkRandomly(walk, seed));
  }
}

TEST(Presenter, RandomChangesKeepTheTerminalEqualToTheScreen) {
  walkRandomly({.options = {},
                .checkFrame =
                    [](const std::string& frame) {
                      // An unchanged screen gives an empty frame, which is skipped; for the rest
                      // body checks that the wrapper is whole or the frame short.
                      if (!frame.empty()) body(frame);
                    }},
               6, "");
  walkRandomly({.options = {.synchronizedOutput = false},
                .checkFrame =
                    [](const std::string& frame) {
                      // With the option off neither the begin nor the end may appear, however long
                      // the frame is.
                      EXPECT_EQ(frame.find("\x1b[?2026"), std::string::npos);
                    }},
               6, " without synchronized output");
}

// Seven-bit: every frame ASCII only, the character set switched wherever a
// glyph needs it, through diffs, rewrites and full repaints alike.
TEST(Presenter, SevenBitFramesShowTheScreenWithoutAByteAbove7F) {
  walkRandomly(
      {.options = {.sevenBit = true},
       .afterScramble =
           [](AnsiScreen& terminal, unsigned seed) {
             // These select the line-drawing set or plain ASCII. Even seeds leave line drawing on,
             // where letters would come out as lines unless a repaint selects its own set first.
             terminal.apply(seed % 2 == 0 ? "\x1b(0" : "\x1b(B");  // left either way by others
           },
       .checkFrame =
           [](const std::string& frame) {
             // The cast matters where char is signed: a byte of 0x80 or more would be negative
             // there and pass the comparison.
             ASSERT_TRUE(std::all_of(frame.begin(), frame.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
           },
       .shows = [](const AnsiScreen& t,
                   const ScreenMemory& s) { return showsScreen(t, s, sevenBitShown); }},
      6, "");
}

// Without colour: through diffs, erases, scrolls and full repaints the
// terminal shows the no-colour rendition of every cell, and no colour at all.
TEST(Presenter, NoColourFramesShowTheScreenInReverseVideoAndBold) {
  walkRandomly({.options = {.noColour = true},
                .scrolls = true,
                .shows = [](const AnsiScreen& t,
                            const ScreenMemory& s) { return showsScreenWithoutColour(t, s); }},
               6, "");
  Presenter presenter({.noColour = true});
  for (const std::string& sgr : sgrSequences(presenter.render(menuScreen()))) {
    // Starts past the escape and bracket and takes one parameter at a time, since atoi stops at
    // the semicolon or the `m`. For "\x1b[0;1;7m" it reads 0, 1 and 7. Values 30-49 and 90-107 set
    // colours and fail; an empty parameter reads as 0 and passes.
    for (std::size_t at = 2; at < sgr.size();) {
      const int param = std::atoi(sgr.c_str() + at);
      EXPECT_TRUE(param < 30 || (param > 49 && param < 90) || param > 107) << sgr.substr(1);
      at = sgr.find(';', at);
      at = at == std::string::npos ? sgr.size() : at + 1;
    }
  }
}

// A terminal that erases to its default colours gets every blank written.
TEST(Presenter, WithoutBackColourEraseBlanksAreWritten) {
  walkRandomly({.options = {.eraseFills = false, .scrollFills = false},
                .backColourErase = false,
                .steps = 200,
                .scrolls = true},
               4, "");
}

// A terminal that erases in colour but scrolls rows in plain (kitty): the
// rows scrolled in are drawn as unknown, their blanks erased in colour.
TEST(Presenter, RowsScrolledInPlainAreDrawnAgain) {
  walkRandomly(
      {.options = {.scrollFills = false}, .scrollFills = false, .steps = 200, .scrolls = true}, 4,
      "");
}

// An answer that only says how the terminal fills changes nothing shown:
// the next frame is a diff, not a repaint.
TEST(Presenter, ARefinedFillIsNoRepaint) {
  Presenter presenter;
  // The terminal erases in colour but brings in plain rows, which the presenter is not told until
  // refine.
  AnsiScreen terminal(true, false);
  ScreenMemory screen = menuScreen();
  terminal.apply(presenter.render(screen));
  presenter.refine({.scrollFills = false});
  EXPECT_EQ(presenter.render(screen), "");
  // Blue rows come in at the bottom, which this terminal fills with its default colours. The
  // comparison fails unless the refined profile is used to draw them.
  scrollConsole(screen, 2, 0x17);
  terminal.apply(presenter.render(screen));
  EXPECT_TRUE(showsScreen(terminal, screen));
}

// The screen is full of dots, so no blank can be erased and each cell drawn adds to the glyph
// count. The count must rise by exactly one, which rules out rewriting neighbours even where the
// frame stays short.
TEST(Presenter, OneChangedCellSendsOnlyThatCell) {
  struct Case {
    int row;
    int col;
    std::uint8_t code;
    std::uint8_t attr;
    int cursorRow;  // where the console's cursor ends up
    int cursorCol;
  };
  const std::vector<Case> cases = {
      {10, 20, 'X', 0x1F, 10, 21},  // typed: the cursor follows
      {12, 40, 'Q', 0x1F, 12, 41},  // typed where the cursor stands
      {10, 20, 201, 0x1F, 12, 40}, {25, 80, 'Z', 0x1F, 12, 40},
      {1, 1, 3, 0x4E, 1, 2},       {1, 80, 176, 0x1F, 1, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cell " + cellName(c.row, c.col));
    ScreenMemory screen = filled('.', 0x1F);
    screen.cursorRow = 12;
    screen.cursorCol = 40;
    Presenter presenter;
    AnsiScreen terminal;
    terminal.apply(presenter.render(screen));
    const long glyphsBefore = terminal.glyphsWritten();

    screen.ch(c.row, c.col) = c.code;
    screen.attr(c.row, c.col) = c.attr;
    screen.cursorRow = c.cursorRow;
    screen.cursorCol = c.cursorCol;
    const std::string frame = presenter.render(screen);
    terminal.apply(frame);
    // The limit is tight: for code 201 at 10,20 with the cursor left at 12,40, two absolute moves
    // of eight bytes and a three-byte glyph make 19.
    EXPECT_LT(body(frame).size(), 20u) << "frame: " << testing::spelt(frame);
    EXPECT_NE(frame.find(cp437Utf8(c.code)), std::string::npos);
    EXPECT_EQ(terminal.glyphsWritten() - glyphsBefore, 1);
    EXPECT_TRUE(wellFormed(terminal));
    EXPECT_TRUE(showsScreen(terminal, screen));
  }
}

TEST(Presenter, NothingVisibleChangedSendsNothing) {
  ScreenMemory screen = menuScreen();
  Presenter presenter;
  presenter.render(screen);
  EXPECT_EQ(presenter.render(screen), "");

  // Blanks differ only in what cannot be seen on them.
  screen.ch(1, 1) = 0;
  // Together with the 0 beside it this covers the two other blank codes; both cells held a space
  // before.
  screen.ch(1, 2) = 255;
  // 0x7F, 0x70 and the desktop's 0xF0 share background 7, the one part of an attribute that shows
  // on a blank.
  screen.attr(1, 3) = 0x7F;  // the foreground of a blank
  screen.attr(1, 4) = 0x70;  // a blank that no longer blinks
  EXPECT_EQ(presenter.render(screen), "");
}

// The scramble stands for output the presenter knows nothing of. The last expectation shows that
// invalidate lasts for one frame: after the repaint, diffs resume and the unchanged screen sends
// nothing.
TEST(Presenter, InvalidateDrawsEverythingAgain) {
  std::mt19937 rng(11);
  const ScreenMemory screen = randomScreen(rng);
  Presenter presenter;
  AnsiScreen terminal;
  terminal.apply(presenter.render(screen));
  presenter.invalidate();
  scramble(terminal, rng);
  const std::string frame = presenter.render(screen);
  terminal.apply(frame);
  EXPECT_EQ(occurrences(frame, kBegin), 1u);
  EXPECT_EQ(occurrences(frame, "\x1b[?25h"), 1u);
  EXPECT_TRUE(wellFormed(terminal));
  EXPECT_TRUE(showsScreen(terminal, screen));
  EXPECT_EQ(presenter.render(screen), "");
}

TEST(Presenter, ColoursMapByName) {
  ScreenMemory screen = filled(32, 0x07);
  for (int attr = 0; attr < 256; ++attr) {
    // Lays the 256 attributes out 64 to a row on rows 1-4: attribute 200 goes to row 4, column 9.
    // A letter is used because foreground and blink cannot be seen on a blank.
    screen.ch(attr / 64 + 1, attr % 64 + 1) = 'A';
    screen.attr(attr / 64 + 1, attr % 64 + 1) = static_cast<std::uint8_t>(attr);
  }
  Presenter presenter;
  AnsiScreen terminal;
  terminal.apply(presenter.render(screen));
  for (int attr = 0; attr < 256; ++attr) {
    SCOPED_TRACE("attribute " + std::to_string(attr));
    const AnsiCell& cell = terminal.cell(attr / 64 + 1, attr % 64 + 1);
    // The low four bits choose the foreground, the next three the background, and bit 7 is blink.
    // For 0x9E that is foreground 14, background 1, blinking.
    EXPECT_EQ(cell.fg, kAnsiOfCga[static_cast<std::size_t>(attr & 15)]);
    EXPECT_EQ(cell.bg, kAnsiOfCga[static_cast<std::size_t>((attr >> 4) & 7)]);
    EXPECT_EQ(cell.blink, (attr & 0x80) != 0);
  }
}

TEST(Presenter, SgrCarriesOnlyWhatChanged) {
  struct Case {
    std::uint8_t attr;
    const char* sgr;  // from a black screen's pen
  };
  const std::vector<Case> cases = {
      {0x1E, "\x1b[93;44m"},  // yellow on blue
      {0x4F, "\x1b[97;41m"},  // bright white on red
      {0x06, "\x1b[33m"},     // brown on black: the background stays
      {0x3A, "\x1b[92;46m"},  // light green on cyan
      {0x70, "\x1b[30;47m"},  // black on light grey
      {0x8C, "\x1b[91;5m"},   // blinking light red
      {0xD9, "\x1b[94;45;5m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("attribute " + std::to_string(c.attr));
    ScreenMemory screen = filled(32, 0x07);
    Presenter presenter;
    // This full repaint of black blanks leaves the pen at light grey on black, the state each
    // expected sequence starts from.
    presenter.render(screen);
    screen.ch(3, 3) = 'A';
    screen.attr(3, 3) = c.attr;
    const std::string frame = presenter.render(screen);
    // Comparing the whole list also demands that there is just one sequence, so a reset before the
    // colours or a restore after the letter fails.
    EXPECT_EQ(sgrSequences(frame), std::vector<std::string>{c.sgr})
        << "frame: " << testing::spelt(frame);
  }
}

TEST(Presenter, BlinkFollowsBitSevenWhereItCanBeSeen) {
  ScreenMemory screen = filled(32, 0xF0);
  Presenter presenter;
  AnsiScreen terminal;
  const std::string desktop = presenter.render(screen);
  // Blink would come last in the sequence, as in "\x1b[94;45;5m", so this search finds it.
  EXPECT_EQ(desktop.find(";5m"), std::string::npos) << "blank cells need no blink";
  terminal.apply(desktop);
  // The order switches blink on, off, on and off again, so both directions are tested against a
  // pen left by the frame before.
  for (std::uint8_t attr : std::vector<std::uint8_t>{0x8F, 0x0F, 0xF0, 0x70}) {
    SCOPED_TRACE("attribute " + std::to_string(attr));
    screen.ch(4, 4) = 'X';
    screen.attr(4, 4) = attr;
    terminal.apply(presenter.render(screen));
    EXPECT_EQ(terminal.cell(4, 4).blink, (attr & 0x80) != 0);
    EXPECT_TRUE(wellFormed(terminal));
  }
}

TEST(Presenter, CursorEndsWhereTheConsoleHasIt) {
  struct Case {
    int row;
    int col;
    int shownRow;
    int shownCol;
  };
  // Positions outside the screen are brought to the nearest edge, row and column separately:
  // 30,100 shows at 25,80 and -5,81 at 1,80.
  const std::vector<Case> cases = {
      {1, 1, 1, 1},   {25, 80, 25, 80}, {12, 40, 12, 40},  {12, 45, 12, 45}, {12, 3, 12, 3},
      {20, 3, 20, 3}, {0, 0, 1, 1},     {30, 100, 25, 80}, {-5, 81, 1, 80},  {25, 1, 25, 1},
  };
  ScreenMemory screen = menuScreen();
  Presenter presenter;
  AnsiScreen terminal;
  terminal.apply(presenter.render(screen));
  for (const Case& c : cases) {
    SCOPED_TRACE("cursor at " + cellName(c.row, c.col));
    screen.cursorRow = c.row;
    screen.cursorCol = c.col;
    const long glyphsBefore = terminal.glyphsWritten();
    const std::string frame = presenter.render(screen);
    terminal.apply(frame);
    EXPECT_EQ(terminal.cursorRow(), c.shownRow);
    EXPECT_EQ(terminal.cursorCol(), c.shownCol);
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_EQ(frame.find("\x1b[?25"), std::string::npos) << "the cursor stays shown";
    // The text has not changed, but a short move may be made by writing the cells it passes over,
    // so a few glyphs are allowed.
    EXPECT_LE(terminal.glyphsWritten() - glyphsBefore, 3)
        << "a cursor move rewrites at most a few cells";
    EXPECT_TRUE(wellFormed(terminal));
  }
}

// After a glyph in column 80 a terminal usually keeps the cursor there with a wrap pending, and
// terminals differ in how later moves treat that state. The cases write that column and then need
// the cursor, or the next cell, somewhere a relative step could miss.
TEST(Presenter, WritingTheLastColumnIsFollowedByAnAbsoluteMove) {
  struct Case {
    const char* name;
    // Row and column of each cell to change, counted from 1.
    std::vector<std::array<int, 2>> cells;
    int cursorRow;
    int cursorCol;
  };
  const std::vector<Case> cases = {
      {"end of one row, start of the next", {{5, 80}, {6, 1}}, 6, 2},
      {"bottom right corner, cursor there", {{25, 80}}, 25, 80},
      {"last two cells of the screen", {{25, 79}, {25, 80}}, 1, 1},
      {"last column of two rows", {{3, 80}, {4, 80}}, 3, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMemory screen = filled(32, 0x07);
    Presenter presenter;
    AnsiScreen terminal;
    terminal.apply(presenter.render(screen));
    for (const auto& [row, col] : c.cells) {
      screen.ch(row, col) = '#';
      screen.attr(row, col) = 0x0E;
    }
    screen.cursorRow = c.cursorRow;
    screen.cursorCol = c.cursorCol;
    terminal.apply(presenter.render(screen));
    EXPECT_TRUE(wellFormed(terminal));
    EXPECT_TRUE(showsScreen(terminal, screen));
  }
}

TEST(Presenter, NoCellByteReachesTheTerminalAsAControlCharacter) {
  ScreenMemory screen;
  for (int i = 0; i < kScreenCells; ++i) {
    // Codes repeat every 256 cells and the attribute changes every seven, so all codes and all
    // attributes occur, and a code meets a different attribute each time it returns.
    screen.bytes[static_cast<std::size_t>(i) * 2] = static_cast<std::uint8_t>(i % 256);
    screen.bytes[static_cast<std::size_t>(i) * 2 + 1] = static_cast<std::uint8_t>(i / 7 % 256);
  }
  for (bool asciiOnly : {false, true}) {
    SCOPED_TRACE(asciiOnly ? "ascii only" : "full glyph set");
    Presenter presenter({.asciiOnly = asciiOnly});
    const std::string frame = presenter.render(screen);
    for (std::size_t i = 0; i < frame.size(); ++i) {
      const auto byte = static_cast<unsigned char>(frame[i]);
      // Escape is the one control byte let through, so this repaint may not use backspace,
      // carriage return or line feed. Bytes of 0x80 and above belong to UTF-8 glyphs and pass.
      EXPECT_TRUE(byte >= 0x20 || byte == 0x1B) << "byte " << static_cast<int>(byte) << " at " << i;
      // Delete lies above 0x20 and would pass the test before it, so it is ruled out separately.
      EXPECT_NE(byte, 0x7F) << "at " << i;
    }
  }
}

TEST(Presenter, AsciiOnlyReplacesTheControlCodePictures) {
  ScreenMemory screen = filled(32, 0x07);
  std::vector<std::uint8_t> codes;
  // Codes 1-31 and 127 have pictures in code page 437 although ASCII makes them control
  // characters. They go side by side in row 2, so index i is found again in column i + 1.
  for (int code = 1; code < 32; ++code) codes.push_back(static_cast<std::uint8_t>(code));
  codes.push_back(127);
  for (std::size_t i = 0; i < codes.size(); ++i) screen.ch(2, static_cast<int>(i) + 1) = codes[i];
  // Shades, lines, accented letters and symbols outside ASCII are kept as they are: the option
  // replaces the control-code pictures and not everything above 0x7F.
  const std::vector<std::uint8_t> kept = {20, 21, 176, 186, 196, 201, 205, 219, 225, 254, 'A'};
  for (std::size_t i = 0; i < kept.size(); ++i) screen.ch(4, static_cast<int>(i) + 1) = kept[i];

  Presenter presenter({.asciiOnly = true});
  AnsiScreen terminal;
  terminal.apply(presenter.render(screen));
  EXPECT_TRUE(wellFormed(terminal));
  for (std::size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE("code " + std::to_string(codes[i]));
    const char32_t glyph = terminal.cell(2, static_cast<int>(i) + 1).glyph;
    // Codes 20 and 21 are the pilcrow and section signs, and they keep their glyphs although they
    // lie in the control range.
    if (codes[i] == 20 || codes[i] == 21) {
      EXPECT_EQ(glyph, cp437ToUnicode(codes[i]));
    } else {
      EXPECT_TRUE(glyph > U' ' && glyph < U'\x7F') << "shows " << static_cast<std::uint32_t>(glyph);
    }
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE("code " + std::to_string(kept[i]));
    EXPECT_EQ(terminal.cell(4, static_cast<int>(i) + 1).glyph, cp437ToUnicode(kept[i]));
  }
}

TEST(Presenter, BlankRunsAreErasedRatherThanWritten) {
  struct Case {
    const char* name;
    ScreenMemory before;
    ScreenMemory after;
    std::size_t atMost;  // bytes inside the synchronized block
  };
  ScreenMemory text = filled('x', 0x1F);
  ScreenMemory rowCleared = text;
  // 71 blanks with text on both sides: writing them out would pass the 30-byte limit, and erasing
  // to the end of the row would take the text after column 75 with it.
  fillRect(rowCleared, 10, 5, 10, 75, 32, 0x1F);
  ScreenMemory tailCleared = text;
  // Code 0 on another background: the run must be recognised as blank and still get its new
  // colour.
  fillRect(tailCleared, 10, 5, 10, 80, 0, 0x2F);
  ScreenMemory windowClosed = text;
  fillRect(windowClosed, 5, 10, 15, 70, 255, 0x70);
  const std::vector<Case> cases = {
      {"a run in the middle of a row", text, rowCleared, 30},
      {"the rest of a row", text, tailCleared, 30},
      {"a window's area", text, windowClosed, std::size_t{11} * 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Presenter presenter;
    AnsiScreen terminal;
    terminal.apply(presenter.render(c.before));
    const std::string frame = presenter.render(c.after);
    terminal.apply(frame);
    EXPECT_LE(body(frame).size(), c.atMost);
    EXPECT_TRUE(showsScreen(terminal, c.after));
  }
  Presenter presenter;
  EXPECT_LE(body(presenter.render(filled(32, 0x17))).size(), 40u) << "a plain screen is one erase";
}

// The last SGR sequence before `at` in the frame; "" where there is none.
std::string sgrBefore(const std::string& frame, std::size_t at) {
  // Cutting the text at `at` also drops a sequence that begins before that point but ends after
  // it.
  const std::vector<std::string> all = sgrSequences(frame.substr(0, at));
  return all.empty() ? "" : all.back();
}

// Cells the terminal fills take the blank's foreground as well as its
// background: a console draws its cursor in it.
TEST(Presenter, ErasesCarryTheBlanksForeground) {
  struct Case {
    const char* name;
    ScreenMemory before;  // empty: from nothing
    ScreenMemory after;
    std::string erase;
    std::string sgr;  // the last one before the erase
  };
  ScreenMemory desktop = filled(32, 0x70);
  putText(desktop, 3, 3, "Main Menu", 0x1F);
  ScreenMemory text = filled('x', 0x1F);
  ScreenMemory tailCleared = text;
  fillRect(tailCleared, 10, 5, 10, 80, 32, 0x17);
  ScreenMemory blinking = text;
  putText(blinking, 10, 1, "x", 0x9F);
  fillRect(blinking, 10, 2, 10, 80, 32, 0x9E);
  // 0x1F to 0x17 keeps the blue background, so 37 alone is sent. In the last case the letter
  // before the blanks blinks, so 25 switches blink off for the erase although the blanks' own
  // attribute 0x9E has the bit set.
  const std::vector<Case> cases = {
      {"the clear", {}, desktop, "\x1b[2J", "\x1b[0;30;47m"},
      {"the rest of a row, the background as it was", text, tailCleared, "\x1b[K", "\x1b[37m"},
      {"no blink on erased cells", text, blinking, "\x1b[K", "\x1b[93;25m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Presenter presenter;
    // An empty `before` equals a default ScreenMemory; the first render is then skipped and
    // `after` is the full repaint, the frame that contains the clear.
    if (c.before.bytes != ScreenMemory{}.bytes) presenter.render(c.before);
    const std::string frame = presenter.render(c.after);
    const std::size_t at = frame.find(c.erase);
    // Fatal, because without a match sgrBefore would search the whole frame and report some
    // unrelated sequence.
    ASSERT_NE(at, std::string::npos) << testing::spelt(frame);
    EXPECT_EQ(testing::spelt(sgrBefore(frame, at)), testing::spelt(c.sgr));
  }
}

// Eight colours: a bright foreground is bold with 30-37, and bold goes off
// (SGR 22) as soon as a normal one follows, through diffs and repaints.
TEST(Presenter, BrightIsBoldWhereTheTerminalHasEightColours) {
  ScreenMemory screen = filled(32, 0x07);
  Presenter presenter({.brightIsBold = true});
  presenter.render(screen);
  // From light grey on black, 0x1F needs bold and blue; 0x17 has the same colours without bold;
  // 0x20 changes both colours; 0x2E is bold with 33 on the green already set.
  putText(screen, 3, 3, "A", 0x1F);
  putText(screen, 3, 4, "B", 0x17);
  putText(screen, 3, 5, "C", 0x20);
  putText(screen, 3, 6, "D", 0x2E);
  // The clear left light grey on black in force: bright white is bold alone.
  EXPECT_EQ(sgrSequences(presenter.render(screen)),
            (std::vector<std::string>{"\x1b[1;44m", "\x1b[22m", "\x1b[30;42m", "\x1b[1;33m"}));

  const auto shows = [](const AnsiScreen& t, const ScreenMemory& s) -> ::testing::AssertionResult {
    ScreenMemory normal = s;
    // Bit 3 is the bright bit. Clearing it turns 0x1F into 0x17, the colour such a terminal
    // reports, so colours are compared with this copy and brightness is checked apart, as bold.
    for (std::size_t i = 1; i < normal.bytes.size(); i += 2) normal.bytes[i] &= 0xF7;
    if (auto same = showsScreen(t, normal); !same) return same;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        const std::uint8_t code = s.ch(row, col);
        // Blanks are left out because bold cannot be seen on them, so a frame may leave either
        // state there.
        if (code == 0 || code == 32 || code == 255) continue;
        if (t.cell(row, col).bold != ((s.attr(row, col) & 8) != 0)) {
          return ::testing::AssertionFailure() << "bold at " << row << "," << col;
        }
      }
    }
    return ::testing::AssertionSuccess();
  };
  walkRandomly({.options = {.brightIsBold = true},
                .scrolls = true,
                .checkFrame =
                    [](const std::string& frame) {
                      for (const std::string& sgr : sgrSequences(frame)) {
                        // The two searches cover a parameter that starts with 9 in a later place
                        // and in the first, and so reject 90-97, the bright foregrounds.
                        EXPECT_EQ(sgr.find(";9"), std::string::npos) << sgr.substr(1);
                        EXPECT_FALSE(sgr.starts_with("\x1b[9")) << sgr.substr(1);
                      }
                    },
                .shows = shows},
               6, "");
}

TEST(Presenter, ConsoleScrollIsLeftToTheTerminal) {
  struct Case {
    const char* name;
    int lines;
    std::uint8_t penAttr;   // the colours the last frame ended in
    std::uint8_t fillAttr;  // the blanks that come in at the bottom
  };
  const std::vector<Case> cases = {
      {"one line", 1, 0x07, 0x07},
      {"three lines", 3, 0x07, 0x07},
      {"on another background than the pen's", 1, 0x4E, 0x17},
      {"all but one row", 23, 0x07, 0x70},
  };
  // Told by the rows written since the frame before, or found by comparing.
  for (const Case& c : cases) {
    for (const bool told : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (told ? ", told" : ""));
      Presenter presenter;
      AnsiScreen terminal;
      ScreenMemory screen = consolePage(0x07);
      // Where the pen's background differs from the fill, as with 0x4E and 0x17, the presenter has
      // to change colours before it scrolls, or the new rows come in red.
      putText(screen, 25, 1, "#", c.penAttr);  // written last: the pen stays there
      terminal.apply(presenter.render(screen));
      // scrollConsole marks its lines in both runs; the difference is whether the screen was
      // marked as framed just before, which gives those marks a frame to count from.
      if (told) screen.markFramed();
      scrollConsole(screen, c.lines, c.fillAttr);
      putText(screen, 24, 1, "ENTER UPPER DF NUMBER? ", c.fillAttr);
      screen.cursorRow = 24;
      screen.cursorCol = 24;
      const std::string frame = presenter.render(screen);
      terminal.apply(frame);
      EXPECT_TRUE(wellFormed(terminal));
      EXPECT_TRUE(showsScreen(terminal, screen));
      // This sets the scroll region to rows 1-24, so row 25 stays where it is when the terminal
      // scrolls.
      EXPECT_EQ(occurrences(frame, "\x1b[1;24r"), 1u) << testing::spelt(frame);
      // Sending the surviving rows again would take far more: in the one-line case 23 rows of
      // about 25 characters each.
      EXPECT_LE(body(frame).size(), 80u) << testing::spelt(frame);
    }
  }
}

TEST(Presenter, RowsThatEndBlankAtTheFootAreDeletedInOneGo) {
  struct Case {
    const char* name;
    TerminalProfile profile;
    bool scrolledBefore;  // an earlier frame set the scroll region
    bool footStays;       // row 24 keeps its text
    bool deletes;
  };
  const std::vector<Case> cases = {
      {"after a scroll set the region", {}, true, false, true},
      {"before any scroll", {}, false, false, false},
      {"without back-colour erase",
       {.eraseFills = false, .scrollFills = false},
       true,
       false,
       false},
      {"where rows brought in take the default colours",
       {.scrollFills = false},
       true,
       false,
       false},
      {"with a row at the foot that stays", {}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Presenter presenter(c.profile);
    // The terminal is built from the presenter's own profile, so what is promised about erasing
    // and scrolling holds.
    AnsiScreen terminal(c.profile.eraseFills, c.profile.scrollFills);
    ScreenMemory screen = consolePage(0x17);
    terminal.apply(presenter.render(screen));
    screen.markFramed();
    // Row 24 blank under a result, or holding an answer.
    if (c.scrolledBefore) {
      // This scroll is what sets the region; the other branch blanks row 24 in place, so the next
      // frame starts with the same row empty but no region set.
      scrollConsole(screen, 1, 0x17);
    } else {
      fillRect(screen, 24, 1, 24, 80, 32, 0x17);
    }
    if (c.footStays) putText(screen, 24, 1, "ENTER UPPER DF NUMBER? 30", 0x17);
    terminal.apply(presenter.render(screen));
    screen.markFramed();
    // A result's rows go, and the next prompt comes at the foot.
    fillRect(screen, 16, 1, c.footStays ? 23 : 24, 80, 32, 0x17);
    // The prompt is put back after the whole foot has been blanked, so rows 16-23 end empty and
    // row 24 holds one short line.
    if (!c.footStays) putText(screen, 24, 1, "ENTER LOWER DF NUMBER? ", 0x17);
    const std::string frame = presenter.render(screen);
    terminal.apply(frame);
    EXPECT_TRUE(wellFormed(terminal));
    EXPECT_TRUE(showsScreen(terminal, screen)) << testing::spelt(frame);
    // A delete-lines sequence ends in `M`, and the search expects another sequence right behind
    // it. The page's own text has its `M` inside a word.
    EXPECT_EQ(frame.find("M\x1b[") != std::string::npos, c.deletes) << testing::spelt(frame);
    if (c.deletes) {
      // One delete must clear all the rows, so no row may be erased to its end separately.
      EXPECT_EQ(occurrences(frame, "\x1b[K"), 0u) << testing::spelt(frame);
    }
  }
}

TEST(Presenter, WithoutAScrollRegionScrolledRowsAreSentAgain) {
  Presenter presenter({.scrollRegion = false});
  AnsiScreen terminal;
  ScreenMemory screen = consolePage(0x07);
  terminal.apply(presenter.render(screen));
  scrollConsole(screen, 1, 0x07);
  const std::string frame = presenter.render(screen);
  terminal.apply(frame);
  // Setting a scroll region ends in `r`; the search looks for that letter with another sequence
  // straight after it.
  EXPECT_EQ(frame.find("r\x1b["), std::string::npos) << testing::spelt(frame);
  EXPECT_TRUE(wellFormed(terminal));
  EXPECT_TRUE(showsScreen(terminal, screen));
}

TEST(Presenter, RowsThatStayInPlaceAreNotScrolled) {
  // A window over rows 5-15 with one line changed: shifting would break the rest.
  Presenter presenter;
  AnsiScreen terminal;
  ScreenMemory screen = menuScreen();
  terminal.apply(presenter.render(screen));
  // Row 9 was empty inside the frame, so one line appears while the border and the other rows
  // stay. Any shift of rows 1-24 would move rows that are already right.
  putText(screen, 9, 23, "Print report", 0x1F);
  const std::string frame = presenter.render(screen);
  terminal.apply(frame);
  EXPECT_EQ(frame.find("\x1b[1;24r"), std::string::npos) << testing::spelt(frame);
  EXPECT_TRUE(showsScreen(terminal, screen));
}

}  // namespace
}  // namespace korvat
