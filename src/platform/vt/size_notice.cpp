#include "platform/vt/size_notice.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/screen_memory.h"

namespace korvat {
namespace {

// Phrases to lines of at most `width` characters, a space between phrases on
// a line; a phrase longer than a line is cut.
std::vector<std::string> wrapPhrases(const std::vector<std::string>& phrases, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string_view phrase : phrases) {
    if (!line.empty() && line.size() + 1 + phrase.size() <= width) {
      line += ' ';
      line += phrase;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // Needs a width of at least 1, or the loop would never end. At width 20 the 21 characters of
    // "xterm -geometry 80x25" become a line ending in "80x2" and a rest of "5", which stays open
    // for the next phrase.
    while (phrase.size() > width) {
      lines.emplace_back(phrase.substr(0, width));
      phrase.remove_prefix(width);
    }
    line = std::string(phrase);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The words of `text` as phrases, then `whole` as one phrase of its own.
std::vector<std::string> phrasesOf(std::string_view text, std::string_view whole = {}) {
  std::vector<std::string> phrases;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    phrases.emplace_back(text.substr(0, space));
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
  }
  if (!whole.empty()) phrases.emplace_back(whole);
  return phrases;
}

std::string sizeText(int cols, int rows) {
  return std::to_string(cols) + " x " + std::to_string(rows);
}

std::string countOf(int n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// "by 1 row", "by 2 columns", "by 1 row and 2 columns".
std::string shortfall(TerminalSize size) {
  // A dimension that is large enough gives zero or less and is left out of the text.
  const int rows = kScreenRows - size.rows;
  const int cols = kScreenCols - size.cols;
  std::string by = "by ";
  if (rows > 0) by += countOf(rows, "row");
  if (rows > 0 && cols > 0) by += " and ";
  if (cols > 0) by += countOf(cols, "column");
  return by;
}

std::vector<std::string> headline(TerminalSize size) {
  // A size stays whole on its line where the width allows.
  std::vector<std::string> phrases = phrasesOf("KORVAT needs a terminal of at least");
  phrases.push_back(sizeText(kScreenCols, kScreenRows));
  phrases.push_back("(now " + sizeText(size.cols, size.rows) + ")");
  return phrases;
}

// A window is made larger or opened at that size. The Linux console's size
// is its video mode's pixels over its font's: the default 8 x 16 font gives
// 80 x 25 in VGA text mode and more on any framebuffer of 640 x 400 up.
std::vector<std::string> remedyPhrases(TerminalSize size, bool consoleFont) {
  if (consoleFont) {
    return phrasesOf("Enlarge the console " + shortfall(size) +
                         " with a smaller font (8 x 16 gives 80 x 25 or more):",
                     "setfont -16");
  }
  return phrasesOf("Enlarge the window " + shortfall(size) + ", or open one that size:",
                   "xterm -geometry 80x25");
}

std::vector<std::string> noticeLines(TerminalSize size, bool insideTmux, bool consoleFont,
                                     std::size_t width) {
  std::vector<std::string> lines = wrapPhrases(headline(size), width);
  const std::size_t firstLine = lines.size();
  lines.emplace_back();
  for (const std::string& line : wrapPhrases(remedyPhrases(size, consoleFont), width))
    lines.push_back(line);
  if (insideTmux) {
    for (const std::string& line : wrapPhrases(
             phrasesOf("In tmux the status line takes a row:", "tmux set -g status off"), width))
      lines.push_back(line);
  }
  if (size.rows > 0 && lines.size() > static_cast<std::size_t>(size.rows)) {
    lines.resize(std::min(firstLine, static_cast<std::size_t>(size.rows)));
  }
  return lines;
}

}  // namespace

bool fitsScreen(TerminalSize size) {
  // One unknown dimension is enough to count as fitting, even if the other is known to be small.
  if (size.cols <= 0 || size.rows <= 0) return true;
  return size.cols >= kScreenCols && size.rows >= kScreenRows;
}

std::string sizeNotice(TerminalSize size, bool insideTmux, bool consoleFont) {
  const auto width = static_cast<std::size_t>(size.cols > 0 ? size.cols : kScreenCols);
  const std::vector<std::string> lines = noticeLines(size, insideTmux, consoleFont, width);
  std::string out = "\x1b[0m\x1b[2J\x1b[H";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace korvat
