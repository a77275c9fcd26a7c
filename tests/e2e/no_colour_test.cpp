// NO_COLOR: no colour on the screen, and the desktop, the windows, their
// shadows and the menu bar told apart by reverse video and bold.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

// The menu screen without colour: "" when it is as it should be, else the
// first faults. Reverse video on the desktop and the bar, nowhere else.
std::string noColourMenuFaults(const VirtualTerminal& t, int item) {
  std::string faults;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const ScreenCell cell = t.cell(row, col);
      const bool inWindow = row >= kMenuTop && row <= kMenuTop + 5 && col >= 24 && col <= 50;
      const bool inShadow =
          (row >= kMenuTop + 1 && row <= kMenuTop + 5 && (col == 51 || col == 52)) ||
          (row == kMenuTop + 6 && col >= 26 && col <= 52);
      const bool inBar = row == kMenuTop + item && col >= kBarFirstCol && col <= kBarLastCol;
      const bool reverse = inBar || (!inWindow && !inShadow);
      const bool coloured =
          cell.bg != ScreenCell::kDefaultColour || cell.fg != ScreenCell::kDefaultColour;
      if ((cell.reverse != reverse || coloured) && faults.size() < 300) {
        faults += "(" + std::to_string(row) + "," + std::to_string(col) + ") " +
                  (cell.reverse ? "reverse" : "plain") + (coloured ? " coloured" : "") + "; ";
      }
    }
  }
  return faults;
}

bool noColourMenu(const VirtualTerminal& t, int item) {
  return t.rowText(kMenuTop + item).find(kMenuItems[item - 1]) != std::string::npos &&
         t.contains("< Main Menu >") && noColourMenuFaults(t, item).empty();
}

TEST(KorvatNoColour, TheBarAndTheWindowsStandOutWithoutColour) {
  TempDir dir;
  KorvatSession s(dir, {{"NO_COLOR", "1"}});
  ASSERT_TRUE(s.waitForText("T-Value Interpolator", kLong)) << s.dump();
  const std::optional<ScreenPos> title = s.screen().find("T-Value Interpolator");
  ASSERT_TRUE(title.has_value());
  EXPECT_TRUE(s.screen().cell(title->row, title->col).bold) << "bright white text is bold";
  EXPECT_FALSE(s.screen().cell(title->row, title->col).reverse);

  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return noColourMenu(t, 1); }, kLong))
      << noColourMenuFaults(s.screen(), 1) << s.dump();
  for (int item = 2; item <= 4; ++item) {
    s.down();
    ASSERT_TRUE(s.waitFor([item](const VirtualTerminal& t) { return noColourMenu(t, item); }))
        << noColourMenuFaults(s.screen(), item) << s.dump();
  }
  s.enter();
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

TEST(KorvatNoColour, AnEmptyNoColorChangesNothing) {
  TempDir dir;
  KorvatSession s(dir, {{"NO_COLOR", ""}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), 1), "") << s.dump();
}

}  // namespace
}  // namespace korvat::e2e
