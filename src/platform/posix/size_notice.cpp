/*
 * Compares a terminal's size with the program's screen and, for one too small, builds the notice
 * as a single string. The wording is a list of phrases, packed into lines as wide as the terminal,
 * cut to its rows and joined behind a clearing prefix. Nothing here writes to a descriptor or
 * keeps state.
 */
#include "platform/posix/size_notice.h"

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
    // Leaves a tail of 1 to `width` characters, which the next phrase may still join: at width 4,
    // "terminal" gives the line "term" and keeps "inal". A width of 0 would loop forever;
    // sizeNotice() passes at least 1.
    while (phrase.size() > width) {
      lines.emplace_back(phrase.substr(0, width));
      phrase.remove_prefix(width);
    }
    line = std::string(phrase);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string sizeText(int cols, int rows) {
  return std::to_string(cols) + " x " + std::to_string(rows);
}

}  // namespace

bool fitsScreen(TerminalSize size) {
  // One unknown side is enough: 0 x 10 passes too.
  if (size.cols <= 0 || size.rows <= 0) return true;
  return size.cols >= kScreenCols && size.rows >= kScreenRows;
}

std::string sizeNotice(TerminalSize size) {
  // A size stays whole on its line where the width allows.
  const std::vector<std::string> phrases = {"KORVAT",
                                            "needs",
                                            "a",
                                            "terminal",
                                            "of",
                                            "at",
                                            "least",
                                            sizeText(kScreenCols, kScreenRows),
                                            "(now " + sizeText(size.cols, size.rows) + ")"};
  const auto width = static_cast<std::size_t>(size.cols > 0 ? size.cols : kScreenCols);
  std::vector<std::string> lines = wrapPhrases(phrases, width);
  if (size.rows > 0 && lines.size() > static_cast<std::size_t>(size.rows))
    lines.resize(static_cast<std::size_t>(size.rows));

  // Attributes are reset before the clear, which on many terminals fills with the current
  // background colour.
  std::string out = "\x1b[0m\x1b[2J\x1b[H";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // No line break after the last line: on a full screen it would scroll the first one away.
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace korvat
