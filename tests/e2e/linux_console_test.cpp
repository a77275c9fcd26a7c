// The Linux console as its model shows it (bright is bold on its 8 colours,
// line drawing ignored in UTF-8 mode, the cursor drawn in its cell's
// foreground), read as the real console is read: the attribute bytes of the
// first menu's frame and bar label, of the run's texts, and of the cell under
// the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/console_cells.h"
#include "support/interpolation_steps.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

KorvatSession::Options consoleOptions(const TempDir& dir) {
  KorvatSession::Options options = KorvatSession::options(dir, {{"TERM", "linux"}});
  options.alternateScreen = false;
  options.rewrites = {.brightIsBold = true, .ignoreLineDrawing = true};
  return options;
}

bool isFrame(char32_t ch) { return ch >= 0x2500 && ch <= 0x257F; }

// The attributes of the cells `pick` chooses, as two hex digits each, once.
std::vector<std::string> attributes(const VirtualTerminal& screen,
                                    const std::function<bool(const ScreenCell&, int, int)>& pick) {
  std::set<std::string> found;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int col = 1; col <= screen.cols(); ++col) {
      const ScreenCell cell = screen.cell(row, col);
      if (!pick(cell, row, col)) continue;
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", consoleAttribute(cell));
      found.insert(hex);
    }
  }
  return {found.begin(), found.end()};
}

std::vector<std::string> frameAttributes(const VirtualTerminal& screen) {
  return attributes(screen, [](const ScreenCell& c, int, int) { return isFrame(c.ch); });
}

std::vector<std::string> labelAttributes(const VirtualTerminal& screen, std::string_view label) {
  const std::optional<ScreenPos> at = screen.find(label);
  if (!at) return {"no " + std::string(label)};
  const int end = at->col + static_cast<int>(label.size());
  return attributes(screen, [&](const ScreenCell&, int row, int col) {
    return row == at->row && col >= at->col && col < end;
  });
}

std::vector<std::string> textAttributes(const VirtualTerminal& screen) {
  return attributes(screen,
                    [](const ScreenCell& c, int, int) { return c.ch != U' ' && !isFrame(c.ch); });
}

using Hex = std::vector<std::string>;

// The cell under the cursor and its attribute.
struct CursorCell {
  ScreenPos at;
  int attribute = 0;
  bool operator==(const CursorCell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CursorCell& c) {
  return out << c.at << " attribute " << std::hex << c.attribute << std::dec;
}

CursorCell cursorCell(const VirtualTerminal& screen) {
  const ScreenPos at = screen.cursorPos();
  return {at, consoleAttribute(screen.cell(at.row, at.col))};
}

// What the real console showed (VGA text mode, read back from /dev/vcsa1),
// which the model must show too.
constexpr CursorCell kRealCursorAtMenu{{1, 1}, 0x70};
constexpr CursorCell kRealCursorAtFirstPrompt{{24, 24}, 0x70};

// From the first frame on, not only after a repaint: the menu, and two
// entries of a run prompt by prompt.
TEST(KorvatLinuxConsole, ColoursAndTheCursorAreThePcsFromTheFirstFrame) {
  TempDir dir;
  KorvatSession s(consoleOptions(dir));
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(100)));
  EXPECT_EQ(frameAttributes(s.screen()), Hex{"17"}) << s.dump();
  EXPECT_EQ(labelAttributes(s.screen(), "Input Data"), Hex{"20"}) << s.dump();
  EXPECT_TRUE(consoleCursorShows(s.screen())) << s.dump();
  EXPECT_EQ(cursorCell(s.screen()), kRealCursorAtMenu) << s.dump();

  ASSERT_TRUE(startRun(s)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(100)));
  EXPECT_EQ(cursorCell(s.screen()), kRealCursorAtFirstPrompt) << s.dump();
  for (int entry = 1; entry <= 2; ++entry) {
    for (std::size_t i = 0; i < kPrompts.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(entry) + ", " + std::string(kPrompts[i]));
      ASSERT_TRUE(
          s.waitFor([&](const VirtualTerminal& t) { return asking(t, kPrompts[i]); }, kRunStep))
          << s.dump();
      ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(100)));
      EXPECT_TRUE(consoleCursorShows(s.screen())) << s.dump();
      EXPECT_EQ(textAttributes(s.screen()), Hex{"70"}) << s.dump();
      s.text(kExampleAnswers[i]);
      s.enter();
    }
    ASSERT_TRUE(s.waitFor(awaitingKey, kRunStep)) << s.dump();
    ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(100)));
    EXPECT_EQ(textAttributes(s.screen()), Hex{"70"}) << s.dump();
    if (entry == 1) {
      ASSERT_TRUE(nextEntry(s)) << s.dump();
    }
  }
}

}  // namespace
}  // namespace korvat::e2e
