// The console's printing and line input under random calls and random keys,
// on the in-memory machine. The cursor stays on the screen, row 25 is written
// only from row 25, a print ends at column 1 of a scrolling row, and every
// input line is the keys' edit, at most 255 characters.
//
// The input is a script of records; a record's first byte, modulo 8, chooses:
//   0 locate(row, col), rows 0-26 and columns 0-81 (off the screen is error 5)
//   1 print of 1-3 items, 2 the same without the new line
//   3 setColours(foreground, background)   4 clearScreen
//   5 keys typed ahead: a count, then one byte a key (0: an extended key, the
//     next byte its scan code; 255: a mouse click, never seen by the console)
//   6 inputLine(prompt)   7 Ctrl+Break, a key read, a pause or a long print
// The script running out at a key wait (ScriptExhausted) and Ctrl+Break
// (ProgramEnd) end a run normally.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "support/machine_fixture.h"

namespace {

using korvat::Key;
using korvat::kScreenCols;
using korvat::kScreenRows;

using korvat::fuzz::check;

using korvat::fuzz::Script;

// What the edited line must be: the keys the console will read, applied to an
// empty line up to the first Enter.
std::string editedLine(std::deque<Key>& keys) {
  std::string line;
  while (!keys.empty()) {
    const Key k = keys.front();
    keys.pop_front();
    const bool left = k.kind == Key::Kind::Extended && k.code == korvat::scan::kLeft;
    const std::uint8_t c = k.kind == Key::Kind::Extended ? 0 : k.code;
    if (k.kind == Key::Kind::Char && c == 13) return line;
    if (left || (k.kind == Key::Kind::Char && c == 8)) {
      if (!line.empty()) line.pop_back();
    } else if (k.kind == Key::Kind::Char && c == 27) {
      line.clear();
    } else if (line.size() < korvat::kMaxInputLine) {
      line.push_back(static_cast<char>(c));
    }
  }
  check(false);  // the console returned without an Enter
  return line;
}

// Every cell a space in `attr`.
KORVAT_UNCOVERED bool allBlank(const korvat::ScreenMemory& s, std::uint8_t attr) {
  for (std::size_t i = 0; i < s.bytes.size(); i += 2) {
    if (s.bytes.data()[i] != ' ' || s.bytes.data()[i + 1] != attr) return false;
  }
  return true;
}

struct Run {
  korvat::testing::MachineFixture f;
  std::deque<Key> keys;  // typed ahead and not yet read: what the console will see

  std::string row25() { return f.row(kScreenRows); }

  void checkCursor() {
    const int row = f.console.cursorRow();
    const int col = f.console.cursorCol();
    check(row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols);
    check(f.screen().cursorRow == row && f.screen().cursorCol == col);
  }

  void checkLineEnd() {
    check(f.console.cursorCol() == 1 && f.console.cursorRow() <= korvat::kScrollRows);
  }

  void locate(Script& s) {
    const int row = s.byte() % (kScreenRows + 2);
    const int col = s.byte() % (kScreenCols + 2);
    try {
      f.console.locate(row, col);
      check(f.console.cursorRow() == row && f.console.cursorCol() == col);
    } catch (const korvat::RuntimeError& e) {
      check(e.number == korvat::error::kIllegalFunctionCall);
      check(row < 1 || row > kScreenRows || col < 1 || col > kScreenCols);
    }
  }

  void print(Script& s, bool newLine) {
    const int count = s.byte() % 3 + 1;
    std::string items[3];
    for (int i = 0; i < count; ++i) items[i] = s.text(s.byte() % 90);
    const std::string_view a = items[0], b = items[1], c = items[2];
    const bool fromScrollingRow = f.console.cursorRow() < kScreenRows;
    const std::string before = row25();
    if (newLine) {
      f.console.print({a, b, c});
      checkLineEnd();
    } else {
      f.console.printNoNewline({a, b, c});
    }
    if (fromScrollingRow) check(row25() == before);
  }

  void clear() {
    f.console.clearScreen();
    check(allBlank(f.screen(), f.console.currentAttribute()));
    check(f.console.cursorRow() == 1 && f.console.cursorCol() == 1);
  }

  void typeAhead(Script& s) {
    const int count = s.byte() % 32;
    for (int i = 0; i < count && !s.done(); ++i) {
      const std::uint8_t b = s.byte();
      Key k = Key::ch(b);
      if (b == 0) k = Key::extended(s.byte());
      if (b == 255) k = Key{Key::Kind::MousePress, 0, 1, 1};
      f.terminal.key(k);
      // Ctrl+C is Ctrl+Break, never a key; mouse events are dropped.
      if (!k.isMouse() && !(k.kind == Key::Kind::Char && k.code == 3)) keys.push_back(k);
    }
  }

  void inputLine(Script& s) {
    const std::string prompt = s.text(s.byte() % 40);
    const bool fromScrollingRow = f.console.cursorRow() < kScreenRows;
    const std::string before = row25();
    const std::string line = f.console.inputLine(prompt);
    check(line.size() <= korvat::kMaxInputLine);
    check(line == editedLine(keys));
    checkLineEnd();
    if (fromScrollingRow) check(row25() == before);
  }

  void other(Script& s) {
    switch (s.byte() % 4) {
      case 0:
        f.terminal.sendBreak();
        return;
      case 1:
        if (keys.empty()) return;  // a read with nothing typed would wait for ever
        check(f.console.inkey() == keys.front().text());
        keys.pop_front();
        return;
      case 2:
        f.console.sleep(s.byte() / 16.0);
        return;
      default: {
        // Longer than a row: it wraps instead of starting a new one.
        const std::string item(static_cast<std::size_t>(81 + s.byte()),
                               static_cast<char>(s.byte()));
        f.console.print(item);
        checkLineEnd();
        return;
      }
    }
  }

  void step(Script& s) {
    switch (s.byte() % 8) {
      case 0:
        locate(s);
        break;
      case 1:
        print(s, true);
        break;
      case 2:
        print(s, false);
        break;
      case 3: {
        const int foreground = s.byte();
        f.console.setColours(foreground, s.byte());
        break;
      }
      case 4:
        clear();
        break;
      case 5:
        typeAhead(s);
        break;
      case 6:
        inputLine(s);
        break;
      default:
        other(s);
        break;
    }
    checkCursor();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run;
  Script script(data, size);
  try {
    while (!script.done()) run.step(script);
  } catch (const korvat::ScriptExhausted&) {
    // Waiting for a key that was never typed: the run is over.
  } catch (const korvat::ProgramEnd& end) {
    check(end.status == 130);  // only Ctrl+Break ends the program here
  }
  run.checkCursor();
  return 0;
}
