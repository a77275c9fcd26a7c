/*
 * Compares two screens, or one screen with a line of plain text, and words the result for a test
 * failure. Both functions walk the cells from 1, row by row, and hand mismatches to a Report,
 * whose text is empty when there were none.
 */
#include "support/screen_diff.h"

#include <optional>
#include <sstream>

namespace korvat::e2e {
namespace {

constexpr int kMostReported = 5;

class Report {
 public:
  // Counts each mismatch but spells out only the first five: 12 of them give five lines and "12
  // cells differ".
  void add(int row, int col, const ScreenCell& got, const std::string& want) {
    if (count_++ < kMostReported) {
      out_ << "(" << row << "," << col << ") is " << got << ", wants " << want << "\n";
    }
  }
  std::string text() const {
    if (count_ == 0) return "";
    return out_.str() + std::to_string(count_) + " cells differ";
  }

 private:
  std::ostringstream out_;
  int count_ = 0;
};

// What can be seen of a cell: a blank shows its background only.
ScreenCell looksOf(ScreenCell cell) {
  // A reversed blank is kept whole, because reversal paints it in the foreground colour.
  if (cell.ch == U' ' && !cell.reverse) cell = {.bg = cell.bg};
  return cell;
}

std::string spelled(const ScreenCell& cell) {
  std::ostringstream out;
  out << cell;
  return out.str();
}

}  // namespace

std::string cellDifferences(const VirtualTerminal& got, const VirtualTerminal& want) {
  Report report;
  for (int row = 1; row <= want.rows(); ++row) {
    for (int col = 1; col <= want.cols(); ++col) {
      const ScreenCell g = got.cell(row, col);
      const ScreenCell w = want.cell(row, col);
      // Compared by looks but reported with the full cells.
      if (looksOf(g) != looksOf(w)) report.add(row, col, g, spelled(w));
    }
  }
  return report.text();
}

std::string uncleanCells(const VirtualTerminal& screen, std::string_view text) {
  const std::optional<ScreenPos> at = screen.find(text);
  if (!at || at->col != 1) return "\"" + std::string(text) + "\" does not start a row";
  Report report;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int col = 1; col <= screen.cols(); ++col) {
      const ScreenCell cell = screen.cell(row, col);
      const bool inText = row == at->row && col <= static_cast<int>(text.size());
      // Takes one byte of the text per column, so the text has to be ASCII.
      const char32_t want =
          inText ? static_cast<char32_t>(text[static_cast<std::size_t>(col - 1)]) : U' ';
      const bool clean = cell.ch == want && cell.fg == ScreenCell::kDefaultColour &&
                         cell.bg == ScreenCell::kDefaultColour && !cell.reverse;
      if (!clean) report.add(row, col, cell, "a plain cell");
    }
  }
  return report.text();
}

}  // namespace korvat::e2e
