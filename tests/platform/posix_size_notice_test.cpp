// What a terminal smaller than 80 x 25 shows: the needed size, wrapped to fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/size_notice.h"

namespace korvat {
namespace {

// Checks the notice drawn on a terminal that is too small, and the size test itself. noticeLines()
// strips the leading clear and splits the rest at CR LF, so one test can compare exact wrapping
// and another can measure each line.
constexpr std::string_view kClear = "\x1b[0m\x1b[2J\x1b[H";

// The notice's lines, after the clear that starts it.
std::vector<std::string> noticeLines(TerminalSize size) {
  const std::string out = sizeNotice(size);
  EXPECT_TRUE(out.starts_with(kClear));
  std::vector<std::string> lines;
  std::size_t at = kClear.size();
  for (;;) {
    const std::size_t end = out.find("\r\n", at);
    // On the last line end is npos, and npos - at still exceeds what is left, so substr() takes
    // the rest.
    lines.push_back(out.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// At 40 columns the first line has 35 characters; " 80" would still fit, but " 80 x 25" makes 43,
// so the size moves down unbroken.
TEST(PosixSizeNotice, NamesTheSizesAndKeepsEachWhole) {
  const struct {
    TerminalSize size;
    std::vector<std::string> lines;
  } cases[] = {
      {{79, 25}, {"KORVAT needs a terminal of at least 80 x 25 (now 79 x 25)"}},
      {{40, 10}, {"KORVAT needs a terminal of at least", "80 x 25 (now 40 x 10)"}},
      {{20, 5}, {"KORVAT needs a", "terminal of at least", "80 x 25 (now 20 x 5)"}},
      {{12, 2}, {"KORVAT needs", "a terminal"}},  // cut to the height
      {{6, 3}, {"KORVAT", "needs", "a"}},
      {{4, 3}, {"KORV", "AT", "need"}},  // a word wider than the terminal is cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.cols) + " x " + std::to_string(c.size.rows));
    EXPECT_EQ(noticeLines(c.size), c.lines);
  }
}

TEST(PosixSizeNotice, AlwaysFitsTheTerminal) {
  for (int cols = 1; cols < 80; ++cols) {
    for (int rows = 1; rows < 25; ++rows) {
      const std::vector<std::string> lines = noticeLines({cols, rows});
      // A CR LF after the last line would count as one more, empty line, failing a notice that
      // already fills the height.
      ASSERT_LE(lines.size(), static_cast<std::size_t>(rows)) << cols << " x " << rows;
      for (const std::string& line : lines)
        ASSERT_LE(line.size(), static_cast<std::size_t>(cols)) << cols << " x " << rows;
    }
  }
}

// One column or one row short is enough to fail.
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
