// What a terminal smaller than 80 x 25 shows: the needed size and how to get
// it, wrapped to fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vt/size_notice.h"

namespace korvat {
namespace {

// Attributes are reset before the erase, so the cleared screen does not take on a colour left from
// earlier output; then the cursor goes home for the first line.
constexpr std::string_view kClear = "\x1b[0m\x1b[2J\x1b[H";

// The notice's lines, after the clear that starts it.
std::vector<std::string> noticeLines(TerminalSize size, bool insideTmux = false,
                                     bool consoleFont = false) {
  // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void.
  const std::string out = sizeNotice(size, insideTmux, consoleFont);
  EXPECT_TRUE(out.starts_with(kClear));
  std::vector<std::string> lines;
  std::size_t at = kClear.size();
  for (;;) {
    const std::size_t end = out.find("\r\n", at);
    // On the last line `end` is npos; `end - at` is then still longer than what is left, and
    // substr stops at the end of the text. A notice ending in "\r\n" would therefore add an empty
    // last line and fail the comparison.
    lines.push_back(out.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// The wrapping keeps a size or a command whole. At 40 columns "KORVAT needs a terminal of at
// least" takes 35, and "80 x" would still fit, yet "80 x 25" moves down together; so does the
// xterm command. The first setfont line is exactly 80 wide.
TEST(PosixSizeNotice, NamesTheSizesAndTheRemedies) {
  const struct {
    TerminalSize size;
    bool insideTmux;
    std::vector<std::string> lines;
    bool consoleFont = false;
  } cases[] = {
      {{80, 24},
       false,
       {"KORVAT needs a terminal of at least 80 x 25 (now 80 x 24)", "",
        "Enlarge the window by 1 row, or open one that size: xterm -geometry 80x25"}},
      {{80, 24},
       true,
       {"KORVAT needs a terminal of at least 80 x 25 (now 80 x 24)", "",
        "Enlarge the window by 1 row, or open one that size: xterm -geometry 80x25",
        "In tmux the status line takes a row: tmux set -g status off"}},
      {{79, 25},
       false,
       {"KORVAT needs a terminal of at least 80 x 25 (now 79 x 25)", "",
        "Enlarge the window by 1 column, or open one that size: xterm -geometry 80x25"}},
      {{40, 10},
       false,
       {"KORVAT needs a terminal of at least", "80 x 25 (now 40 x 10)", "",
        "Enlarge the window by 15 rows and 40",
        "columns, or open one that size:", "xterm -geometry 80x25"}},
      {{80, 24},
       false,
       {"KORVAT needs a terminal of at least 80 x 25 (now 80 x 24)", "",
        "Enlarge the console by 1 row with a smaller font (8 x 16 gives 80 x 25 or more):",
        "setfont -16"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.cols) + " x " + std::to_string(c.size.rows) +
                 (c.insideTmux ? " in tmux" : "") + (c.consoleFont ? " on the console" : ""));
    EXPECT_EQ(noticeLines(c.size, c.insideTmux, c.consoleFont), c.lines);
  }
}

// Too small for the whole notice: its first line alone, cut to the height.
TEST(PosixSizeNotice, ShrinksToItsFirstLine) {
  // At 79 x 3 the remedy would wrap to two lines, which with the first line and the blank makes
  // four rows, so the remedy goes. At 12 x 2 even the first line is cut short.
  const struct {
    TerminalSize size;
    std::vector<std::string> lines;
  } cases[] = {
      {{79, 3}, {"KORVAT needs a terminal of at least 80 x 25 (now 79 x 3)"}},
      {{20, 5}, {"KORVAT needs a", "terminal of at least", "80 x 25 (now 20 x 5)"}},
      {{12, 2}, {"KORVAT needs", "a terminal"}},
      {{6, 3}, {"KORVAT", "needs", "a"}},
      {{4, 3}, {"KORV", "AT", "need"}},  // a word wider than the terminal is cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.cols) + " x " + std::to_string(c.size.rows));
    EXPECT_EQ(noticeLines(c.size), c.lines);
  }
}

TEST(PosixSizeNotice, AlwaysFitsTheTerminal) {
  for (const bool insideTmux : {false, true}) {
    for (int cols = 1; cols <= 80; ++cols) {
      for (int rows = 1; rows <= 25; ++rows) {
        // The one size in the sweep that fits, so it needs no notice.
        if (cols == 80 && rows == 25) continue;
        const std::vector<std::string> lines = noticeLines({cols, rows}, insideTmux);
        // Fatal, so the first bad size ends the test instead of thousands reporting.
        ASSERT_LE(lines.size(), static_cast<std::size_t>(rows)) << cols << " x " << rows;
        for (const std::string& line : lines)
          ASSERT_LE(line.size(), static_cast<std::size_t>(cols)) << cols << " x " << rows;
      }
    }
  }
}

// Both limits are inclusive, and one dimension a single cell short is enough to fail.
TEST(PosixSizeNotice, TheScreenFitsFrom80By25Up) {
  const struct {
    TerminalSize size;
    bool fits;
  } cases[] = {{{80, 25}, true},  {{200, 60}, true}, {{79, 25}, false},
               {{80, 24}, false}, {{40, 10}, false}, {{0, 0}, true}};  // 0: unknown
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.cols) + " x " + std::to_string(c.size.rows));
    EXPECT_EQ(fitsScreen(c.size), c.fits);
  }
}

}  // namespace
}  // namespace korvat
