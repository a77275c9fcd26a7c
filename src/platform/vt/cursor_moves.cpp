/*
 * Builds the possible ways to a cell and keeps the shortest. The absolute move comes first, since
 * it holds from any state; relative ones are tried only from a known position and win only when
 * strictly shorter.
 */
#include "platform/vt/cursor_moves.h"

namespace korvat {
namespace {

// A line feed from the foot of the console's scroll region (row 24) would
// scroll it.
constexpr int kLastLineFeedRow = 24;

std::string absoluteMove(int row, int col) {
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

}  // namespace

// An `n` of 0 would be sent as 0, which terminals take as 1; cursorMove() passes 1 or more.
std::string csiCount(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  return s + final;
}

std::string cursorMove(const TerminalCursor& from, int row, int col,
                       std::optional<std::string_view> rewrite) {
  if (from.known && from.row == row && from.col == col) return {};
  std::string best = absoluteMove(row, col);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  // From (5, 10) to (5, 12) the absolute move takes 7 bytes, the column move 5, the step right 4,
  // and rewriting two one-byte characters 2.
  if (from.known && from.row == row) {
    if (col == 1) consider("\r");
    if (col == from.col - 1) consider("\b");
    consider(csiCount(col, 'G'));
    consider(col > from.col ? csiCount(col - from.col, 'C') : csiCount(from.col - col, 'D'));
    if (rewrite && col > from.col) consider(std::string(*rewrite));
  } else if (from.known && row == from.row + 1 && col == 1 && row <= kLastLineFeedRow) {
    consider("\r\n");
  } else if (from.known && from.col == col) {
    consider(row > from.row ? csiCount(row - from.row, 'B') : csiCount(from.row - row, 'A'));
  }
  return best;
}

}  // namespace korvat
