// What each terminal is taken to be able to do, from TERM, its terminfo entry,
// the locale and NO_COLOR, without a terminal.
#include "platform/vt/terminal_profile.h"

#include <gtest/gtest.h>

namespace korvat {
namespace {

TEST(TerminalProfile, NameRulesForTerminalsWithoutAnEntry) {
  const struct {
    const char* term;
    bool synchronizedOutput = true;
    bool asciiOnly = false;
    bool scrollRegion = true;
    bool backColourErase = true;
    bool alternateScreen = true;
    bool brightIsBold = false;
    bool consoleFont = false;
  } cases[] = {
      {.term = "xterm-256color"},
      {.term = "vt520"},
      {.term = "screenx"},
      {.term = "tmuxx"},
      {.term = "linux",
       .synchronizedOutput = false,
       .asciiOnly = true,
       .alternateScreen = false,
       .brightIsBold = true,
       .consoleFont = true},
      {.term = "ansi", .scrollRegion = false},
      {.term = "ansi.sys", .scrollRegion = false},
      {.term = "vt52", .scrollRegion = false},
      {.term = "sun-color", .scrollRegion = false},
      {.term = "screen", .backColourErase = false},
      {.term = "screen.xterm-256color", .backColourErase = false},
      {.term = "tmux", .backColourErase = false},
      {.term = "tmux-256color", .backColourErase = false},
      {.term = "xterm-kitty", .backColourErase = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminalProfile profile = profileFor({.term = c.term, .terminfo = {}});
    EXPECT_EQ(profile.synchronizedOutput, c.synchronizedOutput);
    EXPECT_EQ(profile.asciiOnly, c.asciiOnly);
    EXPECT_EQ(profile.scrollRegion, c.scrollRegion);
    EXPECT_EQ(profile.backColourErase, c.backColourErase);
    EXPECT_EQ(profile.alternateScreen, c.alternateScreen);
    EXPECT_EQ(profile.brightIsBold, c.brightIsBold);
    EXPECT_EQ(profile.consoleFont, c.consoleFont);
    EXPECT_FALSE(profile.noColour);
  }
}

// Where there is an entry it decides, whatever the name suggests.
TEST(TerminalProfile, TheEntryDecidesOverTheName) {
  constexpr TerminfoCapabilities kXterm{
      .backColourErase = true, .scrollRegion = true, .alternateScreen = true, .colours = 256};
  const struct {
    const char* name;
    const char* term;
    TerminfoCapabilities caps;
    TerminalProfile want;
  } cases[] = {
      {.name = "an xterm as it is", .term = "xterm-256color", .caps = kXterm, .want = {}},
      {.name = "a screen whose entry has bce", .term = "screen", .caps = kXterm, .want = {}},
      {.name = "an xterm whose entry lacks bce",
       .term = "xterm",
       .caps = {.scrollRegion = true, .alternateScreen = true, .colours = 8},
       .want = {.backColourErase = false, .brightIsBold = true}},
      {.name = "the Linux console: bce but no alternate screen",
       .term = "linux",
       .caps = {.backColourErase = true, .scrollRegion = true, .colours = 8},
       .want = {.synchronizedOutput = false,
                .asciiOnly = true,
                .alternateScreen = false,
                .brightIsBold = true,
                .consoleFont = true}},
      {.name = "no scroll region",
       .term = "xterm",
       .caps = {.backColourErase = true, .alternateScreen = true, .colours = 8},
       .want = {.scrollRegion = false, .brightIsBold = true}},
      {.name = "a vt100: no colours",
       .term = "vt100",
       .caps = {.scrollRegion = true, .colours = -1},
       .want = {.backColourErase = false, .alternateScreen = false, .noColour = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(profileFor({.term = c.term, .terminfo = c.caps}), c.want);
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
