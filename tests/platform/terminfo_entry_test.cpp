// The capabilities as this machine's terminfo database has them (ncurses-base
// ships xterm and linux; a made-up name has no entry).
#include "platform/posix/terminfo_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvat {
namespace {

TEST(TerminfoEntry, ReadsTheFewCapabilitiesOrNothing) {
  const std::optional<TerminfoCapabilities> xterm = readTerminfo("xterm");
  ASSERT_TRUE(xterm.has_value());
  EXPECT_TRUE(xterm->backColourErase);
  EXPECT_TRUE(xterm->scrollRegion);
  EXPECT_TRUE(xterm->alternateScreen);
  EXPECT_EQ(xterm->colours, 8);

  const std::optional<TerminfoCapabilities> console = readTerminfo("linux");
  ASSERT_TRUE(console.has_value());
  EXPECT_TRUE(console->backColourErase);
  EXPECT_FALSE(console->alternateScreen);

  EXPECT_FALSE(readTerminfo("korvat-no-such-terminal").has_value());
  EXPECT_FALSE(readTerminfo("").has_value());
  // Read again after a miss: nothing of the last entry is left in the way.
  EXPECT_EQ(readTerminfo("xterm")->colours, 8);
}

}  // namespace
}  // namespace korvat
