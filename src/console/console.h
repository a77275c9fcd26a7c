#pragma once
// The console and DOS services: an 80 x 25 text console with a cursor and
// current colours over the screen memory, the keyboard, the timer, files and the
// command interpreter. Rows 1-24 scroll; row 25 is reached only by placing the
// cursor.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_table.h"
#include "console/runtime_error.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace korvat {

inline constexpr std::size_t kMaxInputLine = 255;
inline constexpr int kScrollRows = 24;

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine), files_(machine.files()) {}

  Machine& machine() { return machine_; }

  // --- screen ---
  void selectColourTextMode() {}  // the terminal stands for mode 3 already
  void setColours(int foreground, int background);
  void clearScreen();
  void locate(int row, int col);
  // Prints the items at the cursor, then a new line.
  void print(std::initializer_list<std::string_view> items);
  void print(std::string_view text) { print({text}); }
  // Prints the items and leaves the cursor after them.
  void printNoNewline(std::initializer_list<std::string_view> items);

  int cursorRow() const { return row_; }
  int cursorCol() const { return col_ > kScreenCols ? kScreenCols : col_; }
  std::uint8_t currentAttribute() const;

  // --- keyboard and timer ---
  // Prompt, "? ", one edited line, a new line. Returns the line as typed.
  std::string inputLine(std::string_view prompt);
  // These three block until a key comes or something else happens (a break,
  // a resize): "", or none, only when the wait ended without a key.
  bool waitForKey(bool withMouse = false);  // true when a key waits; takes nothing
  std::string inkey();                      // "", one character, or "\0" + scan code
  std::optional<Key> readKeyOrMouse();      // the next key or mouse event, if any
  void sleep(double seconds);
  // Keys typed ahead are thrown away (a run's end).
  void dropTypeAhead();
  // Until the next command has run, keys struck are that command's.
  void leaveKeysToCommand();

  // --- files by number ---
  FileTable& files() { return files_; }

  // --- commands and the end ---
  // Empty text: the interactive interpreter. Returns its exit status.
  // `firstLine`: written on the normal screen before the command starts.
  int runCommand(const std::string& text, int location, const std::string* holdPrompt = nullptr,
                 const std::string* firstLine = nullptr);
  [[noreturn]] void endProgram(int status = 0);
  [[noreturn]] void reportError(const RuntimeError& e);

 private:
  void putChar(std::uint8_t c);
  void writeItem(std::string_view item);
  void newLine();
  void scrollUp();
  void checkBreak();
  void syncCursor();
  void eraseInput(std::size_t count);
  void endLine(const std::string& line);
  void echoInput(std::string_view chars);
  bool addTypedAhead(std::string& line);

  Machine& machine_;
  int row_ = 1;
  int col_ = 1;  // 81: the row is full and the next character wraps
  int foreground_ = 7;
  int background_ = 0;
  FileTable files_;
  std::string lastLine_;  // the text of the last line printed
  std::string currentLine_;
  // For the line input: where each echoed character went, and the scroll count then.
  struct Echo {
    int row, col;
    long scrolls;
  };
  std::vector<Echo> echoes_;
  long scrolls_ = 0;
};

}  // namespace korvat
