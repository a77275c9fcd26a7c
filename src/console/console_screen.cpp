// Cursor, colours, printing and scrolling of the text console.
#include "console/console.h"

#include <algorithm>

#include "platform/attr.h"

namespace korvat {
namespace {

constexpr int kTabWidth = 8;

}  // namespace

std::uint8_t Console::currentAttribute() const {
  // Only the low byte reaches the screen.
  return static_cast<std::uint8_t>(
      ATTR(static_cast<std::int16_t>(foreground_), static_cast<std::int16_t>(background_)));
}

void Console::setColours(int foreground, int background) {
  foreground_ = foreground & 31;
  background_ = background & 15;
}

void Console::clearScreen() {
  ScreenMemory& s = machine_.screen();
  const std::uint8_t a = currentAttribute();
  for (int i = 0; i < kScreenCells; ++i) {
    s.bytes[static_cast<std::size_t>(i) * 2] = ' ';
    s.bytes[static_cast<std::size_t>(i) * 2 + 1] = a;
  }
  s.markAll();
  row_ = 1;
  col_ = 1;
  syncCursor();
}

void Console::locate(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols)
    throw RuntimeError{error::kIllegalFunctionCall, 0};
  row_ = row;
  col_ = col;
  syncCursor();
}

void Console::syncCursor() {
  ScreenMemory& s = machine_.screen();
  s.cursorRow = row_;
  s.cursorCol = cursorCol();
}

void Console::scrollUp() {
  ScreenMemory& s = machine_.screen();
  constexpr auto rowBytes = static_cast<std::size_t>(kScreenCols) * 2;
  constexpr std::size_t scrollBytes = rowBytes * static_cast<std::size_t>(kScrollRows);
  std::copy(s.bytes.begin() + rowBytes, s.bytes.begin() + scrollBytes, s.bytes.begin());
  s.markScroll();
  const std::uint8_t a = currentAttribute();
  for (int c = 1; c <= kScreenCols; ++c) {
    s.ch(kScrollRows, c) = ' ';
    s.attr(kScrollRows, c) = a;
  }
  ++scrolls_;
}

void Console::newLine() {
  if (row_ >= kScrollRows) {
    scrollUp();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
  col_ = 1;
}

void Console::putChar(std::uint8_t c) {
  if (col_ > kScreenCols) newLine();  // the row was full: wrap first
  ScreenMemory& s = machine_.screen();
  s.ch(row_, col_) = c;
  s.attr(row_, col_) = currentAttribute();
  ++col_;
}

void Console::writeItem(std::string_view item) {
  // An item that fits in a row but not in what is left of this one starts a new row.
  const int length = static_cast<int>(item.size());
  if (length <= kScreenCols && col_ > 1 && col_ + length - 1 > kScreenCols) newLine();
  for (char ch : item) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c != '\t') {
      putChar(c);
      continue;
    }
    if (col_ > kScreenCols) {
      newLine();  // column 1 of the next row is a stop already
      continue;
    }
    do {
      putChar(' ');
    } while (col_ <= kScreenCols && (col_ - 1) % kTabWidth != 0);
  }
}

void Console::checkBreak() {
  // Ctrl+Break ends the program at the next print, without a message.
  if (machine_.takeBreak()) {
    files_.closeAll();
    throw ProgramEnd{kBreakStatus, ""};
  }
}

void Console::printNoNewline(std::initializer_list<std::string_view> items) {
  checkBreak();
  for (std::string_view item : items) {
    writeItem(item);
    currentLine_.append(item);
  }
  syncCursor();
}

void Console::print(std::initializer_list<std::string_view> items) {
  printNoNewline(items);
  newLine();
  syncCursor();
  lastLine_ = currentLine_;
  currentLine_.clear();
}

}  // namespace korvat
