#include "platform/vt/cursor_moves.h"

namespace korvat {
namespace {

// A line feed from the foot of the console's scroll region (row 24) would
// scroll it.
constexpr int kLastLineFeedRow = 24;

int digits(int n) {
  int count = 1;
  for (; n >= 10; n /= 10) ++count;
  return count;
}

void appendNumber(std::string& out, int n) {
  char text[12];
  char* end = text + sizeof text;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  out.append(at, end);
}

// The candidates are weighed by their lengths, and only the shortest is
// written: every frame moves the cursor a few times.
enum class Move {
  kAbsolute,
  kReturn,
  kBackspace,
  kColumn,
  kForward,
  kBack,
  kRewrite,
  kNextLine,
  kDown,
  kUp
};

int countLength(int n) { return n == 1 ? 3 : 3 + digits(n); }

int absoluteLength(int row, int col) {
  if (col == 1) return row == 1 ? 3 : 3 + digits(row);
  return 4 + digits(row) + digits(col);
}

void appendCount(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) appendNumber(out, n);
  out += final;
}

void appendAbsolute(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row != 1 || col != 1) appendNumber(out, row);
  if (col != 1) {
    out += ';';
    appendNumber(out, col);
  }
  out += 'H';
}

}  // namespace

std::string csiCount(int n, char final) {
  std::string s;
  appendCount(s, n, final);
  return s;
}

std::string cursorMove(const TerminalCursor& from, int row, int col,
                       std::optional<std::string_view> rewrite) {
  if (from.known && from.row == row && from.col == col) return {};
  Move best = Move::kAbsolute;
  int bestLength = absoluteLength(row, col);
  const auto consider = [&](Move move, int length) {
    if (length < bestLength) {
      best = move;
      bestLength = length;
    }
  };
  if (from.known && from.row == row) {
    if (col == 1) consider(Move::kReturn, 1);
    if (col == from.col - 1) consider(Move::kBackspace, 1);
    consider(Move::kColumn, countLength(col));
    if (col > from.col) {
      consider(Move::kForward, countLength(col - from.col));
    } else {
      consider(Move::kBack, countLength(from.col - col));
    }
    if (rewrite && col > from.col) consider(Move::kRewrite, static_cast<int>(rewrite->size()));
  } else if (from.known && row == from.row + 1 && col == 1 && row <= kLastLineFeedRow) {
    consider(Move::kNextLine, 2);
  } else if (from.known && from.col == col) {
    if (row > from.row) {
      consider(Move::kDown, countLength(row - from.row));
    } else {
      consider(Move::kUp, countLength(from.row - row));
    }
  }
  std::string out;
  switch (best) {
    case Move::kAbsolute:
      appendAbsolute(out, row, col);
      break;
    case Move::kReturn:
      out = "\r";
      break;
    case Move::kBackspace:
      out = "\b";
      break;
    case Move::kColumn:
      appendCount(out, col, 'G');
      break;
    case Move::kForward:
      appendCount(out, col - from.col, 'C');
      break;
    case Move::kBack:
      appendCount(out, from.col - col, 'D');
      break;
    case Move::kRewrite:
      out.assign(*rewrite);
      break;
    case Move::kNextLine:
      out = "\r\n";
      break;
    case Move::kDown:
      appendCount(out, row - from.row, 'B');
      break;
    case Move::kUp:
      appendCount(out, from.row - row, 'A');
      break;
  }
  return out;
}

}  // namespace korvat
