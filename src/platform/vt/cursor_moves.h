#pragma once
// Moving the terminal's cursor with the fewest bytes, never relying on where an
// automatic wrap would have left it.

#include <optional>
#include <string>
#include <string_view>

namespace korvat {

struct TerminalCursor {
  // False at the start, and after a write to the last column: the terminal is
  // then waiting to wrap, and only an absolute move is safe.
  bool known = false;
  int row = 1;
  int col = 1;
};

// The shortest sequence that takes the cursor from `from` to (row, col).
// `rewrite`, when given, is the text of the cells from from.col up to col on the
// same row exactly as they show now: writing them again is another way there.
std::string cursorMove(const TerminalCursor& from, int row, int col,
                       std::optional<std::string_view> rewrite = std::nullopt);

// CSI n <final>, with n left out when it is 1 (the default).
std::string csiCount(int n, char final);

}  // namespace korvat
