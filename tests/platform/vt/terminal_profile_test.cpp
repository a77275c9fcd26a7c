// What each terminal is taken to be able to do, from TERM, the locale and
// NO_COLOR, without a terminal.
#include "platform/vt/terminal_profile.h"

#include <gtest/gtest.h>

namespace korvat {
namespace {

TEST(TerminalProfile, NameRulesForTerminalsWithoutAnEntry) {
  const struct {
    const char* term;
    bool synchronizedOutput;
    bool asciiOnly;
    bool scrollRegion;
    bool backColourErase;
  } cases[] = {
      {"xterm-256color", true, false, true, true},
      {"tmux-256color", true, false, true, true},
      {"linux", false, true, true, true},
      {"ansi", true, false, false, true},
      {"ansi.sys", true, false, false, true},
      {"vt52", true, false, false, true},
      {"vt520", true, false, true, true},
      {"sun-color", true, false, false, true},
      {"screen", true, false, true, false},
      {"screen.xterm-256color", true, false, true, false},
      {"screenx", true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminalProfile profile = profileFor({.term = c.term, .terminfo = {}});
    EXPECT_EQ(profile.synchronizedOutput, c.synchronizedOutput);
    EXPECT_EQ(profile.asciiOnly, c.asciiOnly);
    EXPECT_EQ(profile.scrollRegion, c.scrollRegion);
    EXPECT_EQ(profile.backColourErase, c.backColourErase);
  }
}

TEST(TerminalProfile, LocaleAndNoColourChooseGlyphsAndColours) {
  const TerminalProfile plain =
      profileFor({.term = "xterm", .utf8 = true, .noColour = false, .terminfo = {}});
  EXPECT_FALSE(plain.sevenBit);
  EXPECT_FALSE(plain.noColour);
  const TerminalProfile reduced =
      profileFor({.term = "xterm", .utf8 = false, .noColour = true, .terminfo = {}});
  EXPECT_TRUE(reduced.sevenBit);
  EXPECT_TRUE(reduced.noColour);
}

}  // namespace
}  // namespace korvat
