// What each terminal is taken to be able to do, from TERM, its terminfo entry,
// the locale and NO_COLOR, without a terminal.
#include "platform/vt/terminal_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

namespace korvat {
namespace {

// Names match in different ways. "linux2.6" and "ansi.sys" follow "linux" and "ansi", but
// "screenx" and "tmuxx" do not count as screen or tmux, which need the bare name or a suffix after
// '.' or '-'. Likewise "vt520" is not taken for "vt52".
TEST(TerminalProfile, NameRulesForTerminalsWithoutAnEntry) {
  const struct {
    const char* term;
    // The defaults are what a plain xterm gets, so a row states only how its terminal differs.
    bool synchronizedOutput = true;
    bool asciiOnly = false;
    bool scrollRegion = true;
    bool eraseFills = true;
    bool scrollFills = true;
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
       .brightIsBold = true,
       .consoleFont = true},
      {.term = "linux2.6",
       .synchronizedOutput = false,
       .asciiOnly = true,
       .brightIsBold = true,
       .consoleFont = true},
      {.term = "ansi", .scrollRegion = false},
      {.term = "ansi.sys", .scrollRegion = false},
      {.term = "vt52", .scrollRegion = false},
      {.term = "sun-color", .scrollRegion = false},
      {.term = "screen", .eraseFills = false, .scrollFills = false},
      {.term = "screen.xterm-256color", .eraseFills = false, .scrollFills = false},
      {.term = "tmux", .eraseFills = false, .scrollFills = false},
      {.term = "tmux-256color", .eraseFills = false, .scrollFills = false},
      {.term = "xterm-kitty", .scrollFills = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // The empty `terminfo` stands for no entry at all, which is not the same as an entry that
    // lacks everything: that one would turn the fills and colours off.
    const TerminalProfile profile = profileFor({.term = c.term, .terminfo = {}});
    EXPECT_EQ(profile.synchronizedOutput, c.synchronizedOutput);
    EXPECT_EQ(profile.asciiOnly, c.asciiOnly);
    EXPECT_EQ(profile.scrollRegion, c.scrollRegion);
    EXPECT_EQ(profile.eraseFills, c.eraseFills);
    EXPECT_EQ(profile.scrollFills, c.scrollFills);
    EXPECT_EQ(profile.brightIsBold, c.brightIsBold);
    EXPECT_EQ(profile.consoleFont, c.consoleFont);
    EXPECT_FALSE(profile.noColour);
  }
}

// Where there is an entry it decides, whatever the name suggests.
TEST(TerminalProfile, TheEntryDecidesOverTheName) {
  // An entry with all of this gives the default profile, which is why the first two rows expect
  // `{}`.
  constexpr TerminfoCapabilities kXterm{
      .backColourErase = true, .scrollRegion = true, .alternateScreen = true, .colours = 256};
  // Without back colour erase both fills go. The colour count picks the rest: 256 changes nothing,
  // 8 makes bright mean bold, and -1 means no colours, with brightIsBold left false. What an entry
  // cannot tell still comes from the name, as the Linux row shows with its synchronized output,
  // ASCII and console font values.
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
       .want = {.eraseFills = false, .scrollFills = false, .brightIsBold = true}},
      {.name = "the Linux console: bce but no alternate screen",
       .term = "linux",
       .caps = {.backColourErase = true, .scrollRegion = true, .colours = 8},
       .want = {.synchronizedOutput = false,
                .asciiOnly = true,
                .brightIsBold = true,
                .consoleFont = true}},
      {.name = "no scroll region",
       .term = "xterm",
       .caps = {.backColourErase = true, .alternateScreen = true, .colours = 8},
       .want = {.scrollRegion = false, .brightIsBold = true}},
      {.name = "a vt100: no colours",
       .term = "vt100",
       .caps = {.scrollRegion = true, .colours = -1},
       .want = {.eraseFills = false, .scrollFills = false, .noColour = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole profile is compared, so a field a row does not name must keep its default.
    EXPECT_EQ(profileFor({.term = c.term, .terminfo = c.caps}), c.want);
  }
}

// No answers are passed here, so the locale alone decides the glyphs, and with no entry to give a
// colour count, noColour can only come from the request.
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

// Builds the answers of a terminal that replied to the probe. `version` must fit in versionText
// and its length in one byte; no terminator is written, so versionLength marks where the text
// ends.
TerminalAnswers answered(std::string_view version, std::array<std::uint16_t, 3> secondary = {}) {
  TerminalAnswers a;
  std::ranges::copy(version, a.versionText.begin());
  a.versionLength = static_cast<std::uint8_t>(version.size());
  // A kind of 0 means no secondary answer, which is what rows that pass only a version text get.
  a.secondaryAnswered = secondary[0] != 0;
  a.secondaryKind = secondary[0];
  a.secondaryVersion = secondary[1];
  a.secondaryExtra = secondary[2];
  // Set even when the version is empty, so only default-made answers stand for a silent terminal.
  a.primaryAnswered = true;
  return a;
}

// What the terminal answers beats its entry, and the entry the name rules;
// answers that name nothing known leave the fallback as it was.
TEST(TerminalProfile, AnswersBeatTheEntryAndTheName) {
  constexpr TerminfoCapabilities kBce{
      .backColourErase = true, .scrollRegion = true, .colours = 256};
  constexpr TerminfoCapabilities kNoBce{.scrollRegion = true, .colours = 256};
  // The three outcomes, named for which of eraseFills and scrollFills hold; the other fields stay
  // at their defaults.
  constexpr TerminalProfile kBoth{};
  constexpr TerminalProfile kEraseOnly{.scrollFills = false};
  constexpr TerminalProfile kNeither{.eraseFills = false, .scrollFills = false};
  // Rows pair an answer with an entry that says the opposite where they can. Kitty loses
  // scrollFills although its entry has bce, tmux gains both fills although its entry lacks it, and
  // kind 83 loses both under an entry that has it. Both entries have 256 colours, so brightIsBold
  // never comes into it.
  const struct {
    const char* name;
    const char* term;
    std::optional<TerminfoCapabilities> caps;
    TerminalAnswers answers{};
    // Enough by itself to give both fills: the tmux pane row has no answers and an entry without
    // bce.
    bool insideTmux = false;
    TerminalProfile want;
  } cases[] = {
      {.name = "kitty under xterm's name",
       .term = "xterm-256color",
       .caps = kBce,
       .answers = answered("kitty(0.26.5)", {1, 4000, 26}),
       .want = kEraseOnly},
      {.name = "tmux under its own entry",
       .term = "tmux-256color",
       .caps = kNoBce,
       .answers = answered("tmux 3.3a", {84, 0, 0}),
       .want = kBoth},
      {.name = "tmux by its attributes alone",
       .term = "tmux-256color",
       .caps = kNoBce,
       .answers = answered("", {84, 0, 0}),
       .want = kBoth},
      {.name = "a tmux pane before any answer",
       .term = "tmux-256color",
       .caps = kNoBce,
       .insideTmux = true,
       .want = kBoth},
      {.name = "GNU screen under xterm's name",
       .term = "xterm-256color",
       .caps = kBce,
       .answers = answered("", {83, 40900, 0}),
       .want = kNeither},
      {.name = "xterm by name and version",
       .term = "xterm",
       .caps = kNoBce,
       .answers = answered("XTerm(390)", {41, 390, 0}),
       .want = kBoth},
      {.name = "VTE by its attributes",
       .term = "screen",
       .caps = std::nullopt,
       .answers = answered("", {65, 6800, 1}),
       .want = kBoth},
      {.name = "WezTerm",
       .term = "xterm-256color",
       .caps = kNoBce,
       .answers = answered("WezTerm 20240203-110809-5046fc22"),
       .want = kBoth},
      {.name = "foot, konsole: by version",
       .term = "tmux",
       .caps = std::nullopt,
       .answers = answered("foot(1.16.2)"),
       .want = kBoth},
      {.name = "an unknown answer keeps the entry",
       .term = "xterm-256color",
       .caps = kNoBce,
       .answers = answered("libvterm(0.3)", {0, 100, 0}),
       .want = kNeither},
      {.name = "an unknown answer keeps the name rules",
       .term = "xterm-kitty",
       .caps = std::nullopt,
       .answers = answered("", {1, 95, 0}),
       .want = kEraseOnly},
      {.name = "a silent terminal keeps the entry",
       .term = "screen",
       .caps = kBce,
       .answers = {},
       .want = kBoth},
  };
  // Rows without `.answers` or `.insideTmux` pass the defaults, so they test the fallback alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        profileFor(
            {.term = c.term, .insideTmux = c.insideTmux, .terminfo = c.caps, .answers = c.answers}),
        c.want);
  }
}

// The probe's test character: one column on means UTF-8 is decoded, and then
// the locale does not make the glyphs seven-bit.
TEST(TerminalProfile, TheProbeBeatsTheLocale) {
  // The report is row, then column, and the character is written at 1, 1. One column on gives {1,
  // 2}; its bytes shown separately give {1, 3}. A report from another row proves nothing, so {2,
  // 2} leaves the locale in charge, as no answer does.
  const struct {
    const char* name;
    bool utf8;
    CursorReport cursor;
    bool sevenBit;
  } cases[] = {
      {.name = "no answer", .utf8 = false, .cursor = {}, .sevenBit = true},
      {.name = "one column", .utf8 = false, .cursor = {1, 2}, .sevenBit = false},
      {.name = "two columns", .utf8 = false, .cursor = {1, 3}, .sevenBit = true},
      {.name = "elsewhere", .utf8 = false, .cursor = {2, 2}, .sevenBit = true},
      {.name = "a UTF-8 locale", .utf8 = true, .cursor = {}, .sevenBit = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalAnswers answers{};
    // Only the cursor is filled in, so the report counts without any other answer.
    answers.cursor = c.cursor;
    const TerminalProfile p =
        profileFor({.term = "linux", .utf8 = c.utf8, .terminfo = {}, .answers = answers});
    EXPECT_EQ(p.sevenBit, c.sevenBit);
    // The probe changes how bytes are decoded, not which glyphs the font has: "linux" stays ASCII
    // only even when UTF-8 works.
    EXPECT_TRUE(p.asciiOnly);
  }
}

}  // namespace
}  // namespace korvat
