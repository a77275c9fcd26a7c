// QSAVE and QREST: packed save areas of saved-cell words.
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "screen/direct_video.h"
#include "support/screen_text.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::cellWord;
using testing::changedCells;
using testing::patternedScreen;

// Filler put into an area before a save: an element that still holds it afterwards was not
// written.
constexpr std::int16_t kUntouched = 0x5A5A;

TEST(Qsave, PacksTheRectangleRowAfterRowAndWritesNoMore) {
  ScreenMemory screen = patternedScreen();
  screen.ch(2, 5) = 201;
  screen.attr(2, 5) = 0x1F;
  const ScreenMemory before = screen;
  // Three rows of four cells make 12 words; the thirteenth element is a guard against writing one
  // too many.
  std::array<std::int16_t, 13> area;
  area.fill(kUntouched);

  QSAVE(screen, 2, 5, 3, 4, area);

  std::array<std::int16_t, 13> expected;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      const int i = r * 4 + c;
      expected[static_cast<std::size_t>(i)] = cellWord(screen, 2 + r, 5 + c);
    }
  }
  expected[12] = kUntouched;
  EXPECT_EQ(area, expected);
  // The character is the low byte and the attribute the high byte: 201 + 256 * 31 = 8137.
  EXPECT_EQ(area[0], 201 + 256 * 0x1F);
  // An attribute of 80h or more sets the sign bit of the 16-bit word: C568h is 50536, and 50536 -
  // 65536 = -15000.
  EXPECT_EQ(area[1], 0xC568 - 65536) << "'h' in attribute C5h: a negative word";
  EXPECT_EQ(changedCells(before, screen), std::vector<Cell>{});
}

TEST(Qsave, OneCellRectangleSavesOneWord) {
  const ScreenMemory screen = patternedScreen();
  std::array<std::int16_t, 3> area;
  area.fill(kUntouched);
  QSAVE(screen, 25, 80, 1, 1, area);
  EXPECT_EQ(area, (std::array<std::int16_t, 3>{cellWord(screen, 25, 80), kUntouched, kUntouched}));
}

TEST(Qsave, StopsAtTheEndOfTheCallersBuffer) {
  const ScreenMemory screen = patternedScreen();
  std::array<std::int16_t, 20> buffer;
  buffer.fill(kUntouched);
  // The area begins at element 15: five words are left for 12 cells.
  QSAVE(screen, 2, 5, 3, 4, std::span<std::int16_t>(buffer).subspan(15));
  for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(buffer[i], kUntouched) << i;
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(buffer[15 + i], cellWord(screen, 2, 5 + static_cast<int>(i)));
  // The fifth and last word is the first cell of the second row, so the cut falls on a word and
  // not on a whole row.
  EXPECT_EQ(buffer[19], cellWord(screen, 3, 5));
}

TEST(QsaveQrest, RestoreGivesBackTheRectangleAndTouchesNothingOutside) {
  const Block rects[] = {{5, 10, 4, 20}, {1, 1, 25, 80}, {25, 80, 1, 1}, {3, 24, 7, 32}};
  for (const Block& b : rects) {
    SCOPED_TRACE(::testing::Message() << b.top << "," << b.left << " " << b.rows << "x" << b.cols);
    ScreenMemory screen = patternedScreen();
    const ScreenMemory original = screen;
    // Room for the largest rectangle in the list, the full screen of 25 * 80 = 2000 cells.
    std::array<std::int16_t, 2000> area{};
    const auto top = static_cast<std::int16_t>(b.top);
    const auto left = static_cast<std::int16_t>(b.left);
    const auto rows = static_cast<std::int16_t>(b.rows);
    const auto cols = static_cast<std::int16_t>(b.cols);
    QSAVE(screen, top, left, rows, cols, area);
    // The whole screen is overwritten, not just the rectangle, so a restore that strays outside it
    // shows up as a changed cell.
    QFILL(screen, 1, 1, 25, 80, 'X', 0x4E);
    const ScreenMemory overwritten = screen;

    QREST(screen, top, left, rows, cols, area);

    // Measured against the overwritten screen, the changed cells must be exactly the rectangle.
    // This relies on the pattern having no 'X' in attribute 4Eh there, as such a cell would not
    // count as changed.
    EXPECT_EQ(changedCells(overwritten, screen), testing::cellsOf({b}));
    for (const Cell& cell : testing::cellsOf({b})) {
      EXPECT_EQ(cellWord(screen, cell.row, cell.col), cellWord(original, cell.row, cell.col))
          << cell;
    }
  }
}

TEST(Qrest, ReadsWordsInOrderAndStopsAtTheEndOfTheArea) {
  ScreenMemory screen = patternedScreen();
  const ScreenMemory before = screen;
  // Each word is attribute 1Fh over a letter from 'A' on; the last has attribute 9Fh, too large
  // for a positive 16-bit word, hence the subtraction.
  const std::array<std::int16_t, 5> area = {0x1F41, 0x1F42, 0x1F43, 0x1F44,
                                            static_cast<std::int16_t>(0x9F45 - 65536)};
  QREST(screen, 2, 5, 3, 4, area);  // 12 cells, 5 words
  EXPECT_EQ(changedCells(before, screen),
            (std::vector<Cell>{{2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 5}}));
  EXPECT_EQ(testing::screenText(screen, Block{2, 5, 1, 4}), std::vector<std::string>{"ABCD"});
  EXPECT_EQ(screen.ch(3, 5), 'E');
  EXPECT_EQ(screen.attr(3, 5), 0x9F);
  EXPECT_EQ(screen.attr(2, 5), 0x1F);
}

TEST(QsaveQrest, RowsWiderThanTheScreenOverlapAndTheLaterRowWins) {
  // Two rows of 100 from (1, 1): cells 0-99 and 80-179 in memory order.
  ScreenMemory screen = patternedScreen();
  std::array<std::int16_t, 200> saved{};
  QSAVE(screen, 1, 1, 2, 100, saved);
  EXPECT_EQ(saved[100], saved[80]) << "the second row starts 80 cells on";

  std::array<std::int16_t, 200> words;
  // The words run from 0700h to 07C7h, all different, so each cell tells which word was written to
  // it last.
  std::iota(words.begin(), words.end(), std::int16_t{0x0700});
  QREST(screen, 1, 1, 2, 100, words);
  EXPECT_EQ(cellWord(screen, 1, 1), 0x0700);
  // Cell 80 is first given word 80, as the 81st cell of the first row, then word 100, as the start
  // of the second.
  EXPECT_EQ(cellWord(screen, 2, 1), 0x0700 + 100) << "cell 80 ends with the second row's word";
  // The last word, 199, lands on cell 80 + 99 = 179, which is row 3, column 20.
  EXPECT_EQ(cellWord(screen, 3, 20), 0x0700 + 199);
}

}  // namespace
}  // namespace korvat
