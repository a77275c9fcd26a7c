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

// A candidate move, weighed by its length: only the shortest is written, and
// every frame moves the cursor a few times.
struct Move {
  enum class Kind { kAbsolute, kCount, kText };
  Kind kind;
  int length;
  int row = 0;  // kAbsolute
  int col = 0;
  int n = 0;  // kCount
  char final = 0;
  std::string_view bytes{};  // kText

  static Move absolute(int row, int col) {
    return {.kind = Kind::kAbsolute, .length = absoluteLength(row, col), .row = row, .col = col};
  }
  static Move count(int n, char final) {
    return {.kind = Kind::kCount, .length = countLength(n), .n = n, .final = final};
  }
  static Move text(std::string_view bytes) {
    return {.kind = Kind::kText, .length = static_cast<int>(bytes.size()), .bytes = bytes};
  }

  void appendTo(std::string& out) const {
    switch (kind) {
      case Kind::kAbsolute:
        appendAbsolute(out, row, col);
        break;
      case Kind::kCount:
        appendCount(out, n, final);
        break;
      case Kind::kText:
        out += bytes;
        break;
    }
  }
};

}  // namespace

std::string csiCount(int n, char final) {
  std::string s;
  appendCount(s, n, final);
  return s;
}

namespace {

// Apart from the check before it, which is all a typed character's frame
// runs: the code a key runs stays on few cache lines.
[[gnu::noinline]] std::string shortestMove(const TerminalCursor& from, int row, int col,
                                           std::optional<std::string_view> rewrite) {
  Move best = Move::absolute(row, col);
  const auto consider = [&best](const Move& move) {
    if (move.length < best.length) best = move;
  };
  if (from.known && from.row == row) {
    if (col == 1) consider(Move::text("\r"));
    if (col == from.col - 1) consider(Move::text("\b"));
    consider(Move::count(col, 'G'));
    consider(col > from.col ? Move::count(col - from.col, 'C') : Move::count(from.col - col, 'D'));
    if (rewrite && col > from.col) consider(Move::text(*rewrite));
  } else if (from.known && row == from.row + 1 && col == 1 && row <= kLastLineFeedRow) {
    consider(Move::text("\r\n"));
  } else if (from.known && from.col == col) {
    consider(row > from.row ? Move::count(row - from.row, 'B') : Move::count(from.row - row, 'A'));
  }
  std::string out;
  best.appendTo(out);
  return out;
}

}  // namespace

std::string cursorMove(const TerminalCursor& from, int row, int col,
                       std::optional<std::string_view> rewrite) {
  if (from.known && from.row == row && from.col == col) return {};
  return shortestMove(from, row, col, rewrite);
}

}  // namespace korvat
