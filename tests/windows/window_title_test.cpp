// WINDOWTITLE: the six caption positions in the top window's frame rows.
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "support/toolkit_fixture.h"

namespace korvat {
namespace {

using testing::Block;
using testing::Cell;
using testing::changedCells;
using testing::ToolkitFixture;

TEST(WindowTitle, WritesAtItsPositionInTheFrameRows) {
  struct Case {
    std::int16_t position;
    std::vector<Cell> cells;  // of "ABCDE", empty for positions that write nothing
  };
  // A window at row 5, column 10, 6 rows by 20 columns: frame rows 5 and 10,
  // frame columns 10 and 29.
  const Case cases[] = {
      {1, testing::cellsOf({Block{5, 12, 1, 5}})},
      {2, testing::cellsOf({Block{5, 17, 1, 5}})},  // middle column 19
      {3, testing::cellsOf({Block{5, 23, 1, 5}})},  // ends at 27, one frame cell to the corner
      {4, testing::cellsOf({Block{10, 12, 1, 5}})},
      {5, testing::cellsOf({Block{10, 17, 1, 5}})},
      {6, testing::cellsOf({Block{10, 23, 1, 5}})},
      {0, {}},
      {7, {}},
      {-1, {}},
      {32767, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ToolkitFixture f;
    f.show(testing::patternedScreen());
    f.toolkit.MAKEWINDOW(5, 10, 6, 20, 0x1F, 2, 2, 0);
    const ScreenMemory before = f.screen();
    f.toolkit.WINDOWTITLE(c.position, "ABCDE");
    EXPECT_EQ(changedCells(before, f.screen()), c.cells);
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      EXPECT_EQ(f.screen().ch(c.cells[i].row, c.cells[i].col), 'A' + i);
      EXPECT_EQ(f.screen().attr(c.cells[i].row, c.cells[i].col), 0x1F);
    }
  }
}

TEST(WindowTitle, LabelsTheTopWindow) {
  ToolkitFixture f;
  f.toolkit.MAKEWINDOW(5, 10, 6, 20, 0x1F, 2, 0, 0);
  f.toolkit.MAKEWINDOW(12, 40, 4, 30, 0x17, 1, 0, 0);
  const ScreenMemory before = f.screen();
  f.toolkit.WINDOWTITLE(6, "xyz");
  EXPECT_EQ(changedCells(before, f.screen()), testing::cellsOf({Block{15, 65, 1, 3}}));
  EXPECT_EQ(f.screen().attr(15, 65), 0x17);
}

}  // namespace
}  // namespace korvat
