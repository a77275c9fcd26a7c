// The edited line of the prompted number input: echo, Backspace and Left, Esc,
// Enter, and other extended keys as character 0.
#include "console/console.h"

namespace korvat {
namespace {

enum class Edit { Add, RemoveLast, RemoveAll, Done };

Edit classify(const Key& key, std::uint8_t& c) {
  if (key.kind == Key::Kind::Extended) {
    if (key.code == scan::kLeft) return Edit::RemoveLast;
    c = 0;  // any other extended key enters character 0, shown as a blank
    return Edit::Add;
  }
  c = key.code;
  if (c == ch::kEnter) return Edit::Done;
  if (c == ch::kBackspace) return Edit::RemoveLast;
  if (c == ch::kEsc) return Edit::RemoveAll;
  return Edit::Add;
}

}  // namespace

void Console::eraseInput(std::size_t count) {
  ScreenMemory& s = machine_.screen();
  for (std::size_t i = 0; i < count && !echoes_.empty(); ++i) {
    const Echo e = echoes_.back();
    echoes_.pop_back();
    // Rows 1-24 have moved up once for every scroll since the character was echoed.
    const int row = e.row <= kScrollRows ? e.row - static_cast<int>(scrolls_ - e.scrolls) : e.row;
    if (row < 1) continue;
    s.ch(row, e.col) = ' ';
    s.attr(row, e.col) = currentAttribute();
    row_ = row;
    col_ = e.col;
  }
  syncCursor();
}

// Plain characters typed ahead are taken as a run, just as key by key would
// take them; once the line is full they are skipped the same way.
bool Console::addTypedAhead(std::string& line) {
  if (line.size() >= kMaxInputLine) {
    machine_.skipChars();
    return false;
  }
  const std::size_t from = line.size();
  if (machine_.takeChars(kMaxInputLine - from, line) == 0) return false;
  echoInput(std::string_view(line).substr(from));
  return true;
}

void Console::echoInput(std::string_view chars) {
  for (const char ch : chars) {
    putChar(static_cast<std::uint8_t>(ch));
    echoes_.push_back({row_, col_ - 1, scrolls_});
  }
  syncCursor();
}

// Apart from inputLine(), most of whose keys are characters typed: the code a
// key runs stays on few cache lines.
[[gnu::noinline]] void Console::endLine(const std::string& line) {
  newLine();
  syncCursor();
  lastLine_ = currentLine_ + line;
  currentLine_.clear();
}

std::string Console::inputLine(std::string_view prompt) {
  printNoNewline({prompt, "? "});
  std::string line;
  echoes_.clear();
  for (;;) {
    if (addTypedAhead(line)) continue;
    const std::optional<Key> key = machine_.readKey();
    checkBreak();  // a Ctrl+Break ends the wait too, not only the next key
    if (!key) continue;
    std::uint8_t c = 0;
    switch (classify(*key, c)) {
      case Edit::Done:
        endLine(line);
        return line;
      case Edit::RemoveAll:
        eraseInput(line.size());
        line.clear();
        break;
      case Edit::RemoveLast:
        if (!line.empty()) {
          line.pop_back();
          eraseInput(1);
        }
        break;
      case Edit::Add:
        if (line.size() >= kMaxInputLine) break;  // further keys are ignored
        line.push_back(static_cast<char>(c));
        echoInput(std::string_view(line).substr(line.size() - 1));
        break;
    }
  }
}

}  // namespace korvat
