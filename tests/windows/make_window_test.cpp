// MAKEWINDOW and REMOVEWINDOW: what is saved, how the window grows and is
// presented, the shadow, the stack, and the windows that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screen/direct_video.h"
#include "support/growth_frames.h"
#include "support/screen_text.h"
#include "support/toolkit_fixture.h"
#include "windows/window_frame.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::cellsOf;
using testing::cellWord;
using testing::changedCells;
using testing::patternedScreen;
using testing::ToolkitFixture;

// The arguments of MAKEWINDOW in its own order, so that a case can be written as one braced list.
struct Window {
  std::int16_t row, col, height, width, attr, frame, shadow, grow;
};

void open(Toolkit& t, const Window& w) {
  t.MAKEWINDOW(w.row, w.col, w.height, w.width, w.attr, w.frame, w.shadow, w.grow);
}

// Takes the screen by value: the caller's picture stays as it was and the framed copy is returned.
ScreenMemory withFrame(ScreenMemory s, const Block& b, std::int16_t attr, std::int16_t style) {
  WINDOWFRAME(s, static_cast<std::int16_t>(b.top), static_cast<std::int16_t>(b.left),
              static_cast<std::int16_t>(b.rows), static_cast<std::int16_t>(b.cols), attr, style);
  return s;
}

// Lists the block row by row, left to right, the order in which the tests expect SAVEBUFFER to
// hold it.
std::vector<std::int16_t> wordsOf(const ScreenMemory& s, const Block& b) {
  std::vector<std::int16_t> words;
  for (int r = b.top; r < b.top + b.rows; ++r)
    for (int c = b.left; c < b.left + b.cols; ++c) words.push_back(cellWord(s, r, c));
  return words;
}

// `saved` is the window together with its shadow, one row more and two columns more when there is
// one. `nextSave` is where the next window's cells would begin: twice the saved cells plus one.
// The title window saves 7 x 32 = 224 cells, which gives 449.
struct GrowthCase {
  const char* what;
  Window window;  // MAKEWINDOW's arguments, in its order
  std::vector<Block> visibleFrames;
  Block saved;
  float nextSave;
};

// Frames of 2 rows or columns show nothing.
std::vector<Block> visible(const std::vector<ScreenRectangle>& frames) {
  std::vector<Block> blocks;
  for (const ScreenRectangle& f : frames) {
    // The title window's first frame, 2 x 8, is dropped, so three of its four remain. The full
    // screen starts at 3 x 8 and keeps all twelve.
    if (f.rows > 2 && f.cols > 2) blocks.push_back({f.top, f.left, f.rows, f.cols});
  }
  return blocks;
}

const GrowthCase kGrowthCases[] = {
    {.what = "title window",
     .window = {3, 24, 6, 30, 0x1F, 2, 2, 1},
     .visibleFrames = visible(testing::titleWindowGrowth()),
     .saved = {3, 24, 7, 32},
     .nextSave = 449},
    {.what = "menu window",
     .window = {7, 24, 6, 27, 0x17, 2, 2, 1},
     .visibleFrames = visible(testing::menuWindowGrowth()),
     .saved = {7, 24, 7, 29},
     .nextSave = 407},
    {.what = "10 x 5 with a shadow to the left",
     .window = {4, 4, 10, 5, 0x4E, 1, 1, 1},
     .visibleFrames = visible(testing::tallNarrowGrowth()),
     .saved = {4, 2, 11, 7},
     .nextSave = 155},
    {.what = "full screen",
     .window = {1, 1, 25, 80, 0x17, 2, 0, 1},
     .visibleFrames = visible(testing::fullScreenGrowth()),
     .saved = {1, 1, 25, 80},
     .nextSave = 4001},
};

// Follows each window through its whole life: the presentations while it grows, the entry on the
// stack, and the screen after removal.
TEST(MakeWindow, GrowsFrameByFrameOneSixtiethApartAndRemovesCellForCell) {
  for (const GrowthCase& c : kGrowthCases) {
    SCOPED_TRACE(c.what);
    ToolkitFixture f;
    const ScreenMemory picture = patternedScreen();
    f.show(picture);
    open(f.toolkit, c.window);

    const auto& shown = f.terminal.presentations();
    const auto& times = f.terminal.presentationTimes();
    // The extra one is the picture that show() presented, so the growth starts at index 1.
    ASSERT_EQ(shown.size(), 1 + c.visibleFrames.size()) << "one presentation a visible frame";
    ScreenMemory expected = picture;
    for (std::size_t k = 0; k < c.visibleFrames.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "frame " << k + 1);
      // Each frame is drawn over the one before, so the expected screen builds up. No shadow is
      // ever added to it: even the last presentation of the growth must show the window without
      // its shadow.
      expected = withFrame(expected, c.visibleFrames[k], c.window.attr, c.window.frame);
      EXPECT_EQ(changedCells(expected, shown[1 + k]), std::vector<Cell>{});
      // Times are measured from the first visible frame, so frames that show nothing are not
      // counted in the spacing.
      EXPECT_EQ(times[1 + k] - times[1], static_cast<long>(k) * kFrameInterval);
    }

    const Toolkit& t = f.toolkit;
    const int area = c.saved.rows * c.saved.cols;
    const auto cells = static_cast<std::size_t>(area);
    EXPECT_EQ(std::vector<std::int16_t>(t.SAVEBUFFER.begin(),
                                        t.SAVEBUFFER.begin() + static_cast<long>(cells)),
              wordsOf(picture, c.saved));
    // Each cell takes one word, though about two are reserved. For the title window elements 0 to
    // 223 are filled and element 224 must still be 0.
    EXPECT_EQ(t.SAVEBUFFER[cells], 0) << "nothing saved past the rectangle";
    // The stack's tables count from 1, while offsets into SAVEBUFFER count from 0.
    EXPECT_EQ(t.WSAVE[1], 0);
    EXPECT_EQ(t.WSAVE[2], c.nextSave);
    EXPECT_EQ(t.WINDOWCOUNT, 1);
    EXPECT_EQ(t.WROW[1], c.window.row);
    EXPECT_EQ(t.WCOL[1], c.window.col);
    EXPECT_EQ(t.WHEIGHT[1], c.window.height);
    EXPECT_EQ(t.WWIDTH[1], c.window.width);
    EXPECT_EQ(t.WATTR[1], c.window.attr);
    EXPECT_EQ(t.WSHADOW[1], c.window.shadow);

    f.toolkit.REMOVEWINDOW();
    EXPECT_EQ(changedCells(picture, f.screen()), std::vector<Cell>{});
    EXPECT_EQ(t.WINDOWCOUNT, 0);
  }
}

// Checks the shadow's place against the cells that changed, then the saved rectangle. The two
// differ: with a shadow 7 x 32 = 224 cells are saved, but only 180 + 10 + 30 = 220 are drawn on,
// as two cells beside the top row and two at the far end of the bottom row stay as they were.
TEST(MakeWindow, ShadowLiesBesideAndUnderTheWindowAndIsSavedWithIt) {
  struct Case {
    std::int16_t shadow;
    Block saved;
    std::vector<Block> shadowStrips;
  };
  // A window at row 5, column 20, 6 rows by 30 columns.
  const Case cases[] = {
      {1, {5, 18, 7, 32}, {{6, 18, 5, 2}, {11, 18, 1, 30}}},
      {2, {5, 20, 7, 32}, {{6, 50, 5, 2}, {11, 22, 1, 30}}},
      {0, {5, 20, 6, 30}, {}},
      {3, {5, 20, 6, 30}, {}},
      {-1, {5, 20, 6, 30}, {}},
  };
  // Values other than 1 and 2 give no shadow, so nothing beyond the window's own 6 x 30 cells is
  // saved.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shadow);
    ToolkitFixture f;
    f.show(patternedScreen());
    const ScreenMemory picture = f.screen();
    open(f.toolkit, {5, 20, 6, 30, 0x1F, 2, c.shadow, 0});

    std::vector<Cell> expected = cellsOf({Block{5, 20, 6, 30}});
    for (const Block& strip : c.shadowStrips) {
      for (const Cell& cell : cellsOf({strip})) {
        EXPECT_EQ(f.screen().ch(cell.row, cell.col), ' ') << cell;
        EXPECT_EQ(f.screen().attr(cell.row, cell.col), 0) << cell;
        expected.push_back(cell);
      }
    }
    // The strips were appended after the window's cells, whereas changedCells() lists by memory
    // order; sorting by row and then column makes the lists comparable.
    std::sort(expected.begin(), expected.end());
    // The patterned screen has no cell that looks like window or shadow, so every cell drawn on
    // shows up as changed.
    EXPECT_EQ(changedCells(picture, f.screen()), expected);
    const int cells = c.saved.rows * c.saved.cols;
    // 224 cells give 449 with a shadow, 180 give 361 without.
    EXPECT_EQ(f.toolkit.WSAVE[2], static_cast<float>(2 * cells + 1));
    EXPECT_EQ(std::vector<std::int16_t>(f.toolkit.SAVEBUFFER.begin(),
                                        f.toolkit.SAVEBUFFER.begin() + cells),
              wordsOf(picture, c.saved));

    f.toolkit.REMOVEWINDOW();
    EXPECT_EQ(changedCells(picture, f.screen()), std::vector<Cell>{});
  }
}

// Only a grow value of 1 asks for growth; 0, 2 and -1 all draw the window at once.
TEST(MakeWindow, WithoutGrowthTheWindowIsOneFrameAtTheNextWait) {
  for (std::int16_t grow : std::vector<std::int16_t>{0, 2, -1}) {
    SCOPED_TRACE(grow);
    ToolkitFixture f;
    f.show(patternedScreen());
    ScreenMemory expected = withFrame(f.screen(), {3, 24, 6, 30}, 0x1F, 2);
    // The right shadow as black blanks: columns 54 and 55 on rows 4 to 8, then row 9 from column
    // 26 to 55.
    QFILL(expected, 4, 54, 5, 2, 32, 0);
    QFILL(expected, 9, 26, 1, 30, 32, 0);

    open(f.toolkit, {3, 24, 6, 30, 0x1F, 2, 2, grow});
    EXPECT_EQ(f.terminal.presentations().size(), 1u) << "nothing presented while drawing";
    EXPECT_EQ(changedCells(expected, f.screen()), std::vector<Cell>{});

    // The key comes a second later, so the console really waits, and that wait is what presents
    // the finished window.
    f.terminal.typeAt(f.clock.now() + std::chrono::seconds(1), "x");
    EXPECT_TRUE(f.console.waitForKey());
    ASSERT_EQ(f.terminal.presentations().size(), 2u);
    EXPECT_EQ(changedCells(expected, f.terminal.shown()), std::vector<Cell>{});
  }
}

// Windows must come off in reverse order, because the upper one saved cells that already showed
// the lower one.
TEST(MakeWindow, TwoWindowsRemovedInReverseOrderGiveTheScreenBack) {
  ToolkitFixture f;
  f.show(patternedScreen());
  const ScreenMemory picture = f.screen();
  open(f.toolkit, {3, 24, 6, 30, 0x1F, 2, 2, 1});
  // Taken from the screen memory, so it includes A's shadow, which the last growth frame did not
  // show.
  const ScreenMemory withA = f.screen();
  open(f.toolkit, {8, 10, 10, 40, 0x17, 1, 1, 0});  // overlaps A and its shadow

  const Block savedB{8, 8, 11, 42};
  EXPECT_EQ(f.toolkit.WINDOWCOUNT, 2);
  EXPECT_EQ(f.toolkit.WSAVE[2], 449) << "A's reservation";
  // B with its left shadow covers 11 x 42 = 462 cells, so the next offset is 449 + 924 + 1 = 1374.
  EXPECT_EQ(f.toolkit.WSAVE[3], 449 + 2 * 11 * 42 + 1);
  const std::vector<std::int16_t> words = wordsOf(withA, savedB);
  EXPECT_EQ(std::vector<std::int16_t>(f.toolkit.SAVEBUFFER.begin() + 449,
                                      f.toolkit.SAVEBUFFER.begin() + 449 + 462),
            words)
      << "B's cells begin at element 449 and hold A as it was shown";

  f.toolkit.REMOVEWINDOW();
  EXPECT_EQ(changedCells(withA, f.screen()), std::vector<Cell>{});
  f.toolkit.REMOVEWINDOW();
  EXPECT_EQ(changedCells(picture, f.screen()), std::vector<Cell>{});
  EXPECT_EQ(f.toolkit.WINDOWCOUNT, 0);
}

TEST(RemoveWindow, EmptyStackPrintsItsMessageEachTime) {
  ToolkitFixture f;
  // The screen is cleared in one pair of colours and the message printed in another, so even the
  // blanks between its words count as changed cells.
  f.console.setColours(7, 0);
  f.console.clearScreen();
  f.console.setColours(15, 4);
  f.console.locate(20, 1);
  open(f.toolkit, {3, 24, 6, 30, 0x1F, 2, 2, 0});
  f.toolkit.REMOVEWINDOW();  // pops the window: no message
  const ScreenMemory before = f.screen();
  for (int i = 0; i < 3; ++i) {
    f.toolkit.REMOVEWINDOW();
    EXPECT_EQ(f.toolkit.WINDOWCOUNT, 0);
  }
  for (int row = 20; row <= 22; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(f.rowTrimmed(row), "NO WINDOW TO REMOVE");
    EXPECT_EQ(f.screen().attr(row, 1), 0x4F) << "the console's colours";
  }
  // The message is 19 characters long and nothing right of it may change. Three lines from row 20
  // leave the cursor on row 23.
  EXPECT_EQ(changedCells(before, f.screen()), cellsOf({Block{20, 1, 3, 19}}));
  EXPECT_EQ(f.console.cursorRow(), 23);
  EXPECT_EQ(f.console.cursorCol(), 1);
}

// Each refused window must leave the screen, the stack's tables with the whole save buffer, and
// the number of presentations exactly as they were.
TEST(MakeWindow, WindowsPastTheLimitsAreRefusedAndRecordNothing) {
  struct Case {
    const char* what;
    std::vector<Window> before;  // opened first, all accepted
    Window refused;
  };
  // An unshadowed window of one cell is accepted, so the one-row cases below are refused because
  // of their shadow.
  const Window cell{1, 1, 1, 1, 0x17, 0, 0, 0};
  // Two of these bring the next offset to 2 x 4001 = 8002, so a third has no room for its cells.
  const Window full{1, 1, 25, 80, 0x17, 2, 0, 1};
  const Case cases[] = {
      {"a 30th window", std::vector<Window>(29, cell), {10, 10, 5, 5, 0x17, 2, 2, 1}},
      {"saved cells past element 8000", {full, full}, {1, 1, 25, 80, 0x17, 2, 0, 1}},
      {"top row 0", {}, {0, 10, 5, 5, 0x17, 2, 0, 1}},
      {"shadow below row 25", {}, {21, 10, 5, 5, 0x17, 2, 2, 1}},
      {"right edge past column 80", {}, {5, 77, 5, 5, 0x17, 2, 0, 1}},
      {"right shadow past column 80", {}, {5, 50, 5, 30, 0x17, 2, 2, 1}},
      {"left shadow before column 1", {}, {5, 2, 5, 10, 0x17, 2, 1, 1}},
      {"far off the screen", {}, {-32768, 32767, 32767, 32767, 0x17, 2, 2, 1}},
      {"height 0", {}, {5, 5, 0, 10, 0x17, 2, 0, 1}},
      {"width 0", {}, {5, 5, 10, 0, 0x17, 2, 0, 0}},
      {"negative height", {}, {5, 5, -3, 10, 0x17, 2, 0, 1}},
      {"shadowed window of one row", {}, {5, 5, 1, 10, 0x17, 2, 2, 1}},
      {"left-shadowed window of one row", {}, {5, 5, 1, 10, 0x17, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolkitFixture f;
    f.show(patternedScreen());
    for (const Window& w : c.before) open(f.toolkit, w);
    // Makes sure the earlier windows were all accepted; otherwise the last one could be refused
    // for another reason than the one named.
    ASSERT_EQ(f.toolkit.WINDOWCOUNT, static_cast<float>(c.before.size()));
    const ScreenMemory screen = f.screen();
    // Copied after the earlier windows are open, so the comparison covers their entries and saved
    // cells too.
    const testing::ToolkitTables tables(f.toolkit);
    const std::size_t presented = f.terminal.presentations().size();

    open(f.toolkit, c.refused);

    EXPECT_EQ(changedCells(screen, f.screen()), std::vector<Cell>{});
    EXPECT_TRUE(testing::ToolkitTables(f.toolkit) == tables);
    EXPECT_EQ(f.terminal.presentations().size(), presented);
  }
}

// The counterpart of the refusals: windows that just reach a limit are still accepted.
TEST(MakeWindow, LimitsAreInclusive) {
  ToolkitFixture f;
  // 29 windows is the most.
  for (int i = 0; i < 29; ++i) open(f.toolkit, {1, 1, 1, 1, 0x17, 0, 0, 0});
  EXPECT_EQ(f.toolkit.WINDOWCOUNT, 29);
  // A single cell reserves 2 x 1 + 1 = 3 elements, so 29 windows end at 87.
  EXPECT_EQ(f.toolkit.WSAVE[30], 29 * 3);

  // 2000 + 960 + 39 cells reserve up to element 6000; a full screen then ends at 8000.
  ToolkitFixture g;
  for (const Window& w : {Window{1, 1, 25, 80, 0x17, 0, 0, 0}, Window{1, 1, 12, 80, 0x17, 0, 0, 0},
                          Window{1, 1, 3, 13, 0x17, 0, 0, 0}, Window{1, 1, 25, 80, 0x17, 0, 0, 0}})
    open(g.toolkit, w);
  EXPECT_EQ(g.toolkit.WINDOWCOUNT, 4);
  // 4001 + 1921 + 79 = 6001. The last window's 2000 words fill 6001 to 8000 and it is accepted, so
  // the limit applies to the words saved and not to the larger reservation.
  EXPECT_EQ(g.toolkit.WSAVE[4], 6001);

  // Row 25 and column 80 are on the screen, for the window and its shadow.
  ToolkitFixture h;
  open(h.toolkit, {21, 49, 4, 30, 0x17, 2, 2, 1});  // shadow to column 80, row 25
  open(h.toolkit, {1, 3, 24, 78, 0x17, 2, 1, 0});   // saved rows 1-25, columns 1-80
  EXPECT_EQ(h.toolkit.WINDOWCOUNT, 2);
  open(h.toolkit, {1, 1, 25, 80, 0x17, 2, 2, 1});
  EXPECT_EQ(h.toolkit.WINDOWCOUNT, 2) << "a shadowed 25-row window reaches row 26";
}

// A refusal leaves no entry on the stack, so a removal meant for the refused window takes the one
// opened before it.
TEST(MakeWindow, AfterARefusalRemoveWindowPopsTheWindowBelow) {
  ToolkitFixture f;
  f.show(patternedScreen());
  const ScreenMemory picture = f.screen();
  open(f.toolkit, {3, 24, 6, 30, 0x1F, 2, 2, 1});
  open(f.toolkit, {0, 0, 0, 0, 0x17, 2, 2, 1});  // refused
  f.toolkit.REMOVEWINDOW();                      // the caller meant the refused one
  EXPECT_EQ(f.toolkit.WINDOWCOUNT, 0);
  EXPECT_EQ(changedCells(picture, f.screen()), std::vector<Cell>{});
}

}  // namespace
}  // namespace korvat
