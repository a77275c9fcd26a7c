// QPRINT and QPRINTC: texts in memory order, touching only their own cells.
#include <gtest/gtest.h>

#include <string>

#include "screen/direct_video.h"
#include "support/screen_text.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::changedCells;
using testing::patternedScreen;

// Counted from zero, column 75 is cell 74, so 'F' takes cell 79, the end of row 1, and 'G' takes
// cell 80, the start of row 2.
TEST(Qprint, TextPastColumn80GoesOnAtColumn1OfTheNextRow) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  QPRINT(screen, 1, 75, "ABCDEFGHIJ", 0x1F);

  const std::vector<Cell> written = {{1, 75}, {1, 76}, {1, 77}, {1, 78}, {1, 79},
                                     {1, 80}, {2, 1},  {2, 2},  {2, 3},  {2, 4}};
  EXPECT_EQ(changedCells(before, screen), written);
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(screen.ch(written[i].row, written[i].col), 'A' + i);
    EXPECT_EQ(screen.attr(written[i].row, written[i].col), 0x1F);
  }
}

TEST(Qprint, WritesEveryByteAndTheLowByteOfTheAttribute) {
  struct Case {
    std::string text;
    std::int16_t attr;
    std::uint8_t expectedAttr;
  };
  // The explicit length keeps the zero byte in the text; without it the string would end there and
  // be empty. Control codes are written like other bytes, and 0x7F20 leaves 0x20 as its attribute.
  const Case cases[] = {
      {"\xC9\xCD\xBB", 0x1F, 0x1F},
      {std::string("\x00\x11\xFF", 3), 0x117, 0x17},
      {"x", -1, 0xFF},
      {"y", 0x7F20, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    ScreenMemory screen = patternedScreen();
    QPRINT(screen, 12, 40, c.text, c.attr);
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      const int col = 40 + static_cast<int>(i);
      // Where char is signed, 0xC9 would be -55 and never equal the stored byte, hence the cast.
      EXPECT_EQ(screen.ch(12, col), static_cast<std::uint8_t>(c.text[i]));
      EXPECT_EQ(screen.attr(12, col), c.expectedAttr);
    }
  }
}

// The first column is (left + right) / 2 - length / 2, each half rounded down by itself. For 24 to
// 51 with 12 characters that is 37 - 6 = 31. For 5 to 20 with 16 it is 12 - 8 = 4, and rounding
// the whole once would give another column.
TEST(Qprintc, CentresOnTheMiddleColumnAndTouchesOnlyTheText) {
  struct Case {
    std::int16_t left, right;
    int length, firstCol;
  };
  const Case cases[] = {
      {1, 80, 12, 34},   // columns 34-45
      {1, 80, 13, 34},   // columns 34-46
      {24, 51, 12, 31},  // the menu's items
      {24, 50, 13, 31},  // the menu's caption
      {24, 50, 12, 31}, {10, 10, 1, 10},
      {1, 80, 1, 40},   {5, 20, 16, 4},  // an even span: one column left of it
      {4, 20, 16, 4},                    // exactly fills an odd span
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left << ".." << c.right << " length " << c.length);
    ScreenMemory screen = patternedScreen();
    const ScreenMemory before = screen;
    const std::string text(static_cast<std::size_t>(c.length), 'Z');
    QPRINTC(screen, 9, c.left, c.right, text, 0x17);
    EXPECT_EQ(changedCells(before, screen), testing::cellsOf({Block{9, c.firstCol, 1, c.length}}));
    EXPECT_EQ(screen.attr(9, c.firstCol), 0x17);
  }
}

// The positions include the first and last cells, where a routine that wrote before checking the
// length would show.
TEST(Qprint, EmptyTextChangesNothing) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  QPRINT(screen, 1, 1, "", 0x1F);
  QPRINT(screen, 25, 80, "", 0x1F);
  QPRINTC(screen, 10, 1, 80, "", 0x1F);
  QPRINTC(screen, 1, 1, 1, "", 0x1F);
  EXPECT_EQ(changedCells(before, screen), std::vector<Cell>{});
}

TEST(Qprint, OutputBeyondEitherEndOfTheScreenIsDropped) {
  // The empty entries in `cells` stand for letters that are dropped before the screen begins. They
  // keep each index in step with its letter: from row 0, column 79 the text starts at cell -80 +
  // 78 = -2, so 'A' and 'B' are lost and 'C' lands on cell 0.
  struct Case {
    const char* what;
    std::int16_t row, col;
    std::vector<Cell> cells;  // where "ABCDEF" lands, in text order
  };
  const Case cases[] = {
      {"past the last cell", 25, 78, {{25, 78}, {25, 79}, {25, 80}}},
      {"row 0 ends in row 1", 0, 79, {{}, {}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {"column 0: the row above's last", 2, 0, {{1, 80}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {"far off the screen", -32768, -32768, {}},
      {"far past the screen", 32767, 32767, {}},
      {"the last row from column 80", 25, 80, {{25, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenMemory screen = patternedScreen();
    const ScreenMemory before = screen;
    QPRINT(screen, c.row, c.col, "ABCDEF", 0x1F);
    std::vector<Cell> landed;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      // A default Cell has row 0, which no cell on the screen has. It must be skipped before the
      // lookup, yet still use up its letter.
      if (c.cells[i].row == 0) continue;  // dropped before the first cell
      landed.push_back(c.cells[i]);
      EXPECT_EQ(screen.ch(c.cells[i].row, c.cells[i].col), 'A' + i) << c.cells[i];
    }
    // Letters lost past the last cell have no entry at all, so this comparison is what shows that
    // they landed nowhere else.
    EXPECT_EQ(changedCells(before, screen), landed);
  }
}

// The middle of columns 1 and 2 is 3 / 2 = 1, and 1 - 10 / 2 = -4. Columns -4 to 0 take "01234",
// which is dropped, and '5' falls on column 1. The text is cut, not moved right to fit.
TEST(Qprintc, TextThatWouldBeginBeforeTheFirstCellKeepsItsTail) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  QPRINTC(screen, 1, 1, 2, "0123456789", 0x1F);  // would begin at column -4
  EXPECT_EQ(changedCells(before, screen), testing::cellsOf({Block{1, 1, 1, 5}}));
  EXPECT_EQ(testing::screenText(screen, Block{1, 1, 1, 5}), std::vector<std::string>{"56789"});
}

}  // namespace
}  // namespace korvat
