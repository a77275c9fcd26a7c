// What a user types or pastes never acts on the terminal, and the shell the
// program starts gets the terminal as the user had it and nothing else of ours.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/output_controls.h"

namespace korvat::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(OutputControlCheck, PassesThePresentersSequencesOnly) {
  struct Case {
    std::string output;
    bool clean;
  };
  const std::vector<Case> cases = {
      {"plain \xe2\x95\x94 text\r\n", true},
      {"\x1b[?2026h\x1b[0;30;47m\x1b[2J\x1b[H\x1b[12;5H\x1b[3X\x1b[K\x1b[4C\x1b[G\x1b[?25h"
       "\x1b[?2026l\x1b[?1049l",
       true},
      {"\x1b]0;pwned\x07", false},
      {"\x1b[?1h", false},              // a mode the presenter never sets
      {"\x1b[6n", false},               // a query: the terminal would answer it
      {"\x1b[>0q\x1b[>c\x1b[c", true},  // what the terminal is, asked once
      {"\x1b[>0q\x1b[>c\x1b[H\xc3\xa9\x1b[6n\x1b[c", true},  // with the UTF-8 probe
      {"\x1b[>c", false},                                    // alone
      {"\x1b[1;24r\x1b[24H\n\n\x1b[r", true},                // the console's lines scrolled
      {"\x1b[2;3r", false},                                  // another scroll region
      {"\x1b[?u\x1b[>1u\x1b[<u", true},                      // the keyboard protocol
      {"\x1b[>8u", false},                                   // other flags of it
      {"\x1b(B\x1b)B\x1b[r\x1b[?6l\x1b[4l\x1b[?7h", true},   // the frames' modes
      {"\x1b(0", false},                                     // line drawing, in UTF-8
      {"\x1b[4h", false},                                    // insert mode on
      {std::string("\x9b") + "31m", false},                  // C1 CSI, raw
      {std::string("\xc2\x9b") + "31m", false},              // C1 CSI as UTF-8
      {"\x1bP$qm\x1b\\", false},
      {"bell\x07", false},
      {"\x1b[31", false},  // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.output));
    EXPECT_EQ(foreignControls(c.output).empty(), c.clean) << foreignControls(c.output);
  }
}

// Sequences that would retitle, clear, leave the alternate screen, recolour,
// query or write the clipboard if they reached the terminal, in 7-bit, raw 8-bit
// and UTF-8 forms; then every C0 control that the line input takes as a character
// (Ctrl+C, Ctrl+L and Ctrl+Z are the terminal's own keys).
std::string hostilePaste() {
  std::string paste = "\x1b]0;pwned\x07\x1b[2J\x1b[?1049l\x1b[31m";
  paste += std::string("\x9b") + "31m";
  paste += std::string("\xc2\x9b") + "31m";
  paste += "\x1bP$qm\x1b\\\x1b[6n\x1b[c\x1b]52;c;cHduZWQ=\x1b\\";
  paste += std::string("\x9d") + "2;pwned\x9c";
  for (char c = 0; c < 0x20; ++c) {
    const bool edits = c == '\r' || c == '\n' || c == '\b' || c == '\x1b';
    const bool terminalKey = c == keys::ctrl('C') || c == keys::ctrl('L') || c == keys::ctrl('Z');
    if (!edits && !terminalKey) paste += c;
  }
  return paste;
}

constexpr std::string_view kSentinel = "|end";

TEST(KorvatSecurity, NothingPastedIntoAPromptActsOnTheTerminal) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1) && startRun(s)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));
  const VirtualTerminal& screen = s.screen();
  std::vector<ScreenCell> before;  // row by row
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) before.push_back(screen.cell(row, col));
  }
  const ScreenCell promptCell = screen.cell(24, 1);
  const int bellsBefore = screen.bellCount();
  const OutputMark mark = s.mark();

  s.send(hostilePaste());
  s.text(kSentinel);  // shown only once everything before it has been taken
  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) { return t.rowText(24).find(kSentinel) != std::string::npos; },
      kLong))
      << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));

  EXPECT_EQ(foreignControls(s.output().since(mark)), "");
  EXPECT_FALSE(screen.titleEverSet()) << screen.title();
  EXPECT_EQ(screen.bellCount(), bellsBefore);
  EXPECT_TRUE(screen.altScreen());
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_TRUE(screen.rowText(24).starts_with(std::string(kPrompts[0]) + "? ")) << s.dump();
  EXPECT_EQ(screen.cursorPos().row, 24) << s.dump();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const ScreenCell cell = screen.cell(row, col);
      SCOPED_TRACE(testing::Message() << "cell (" << row << "," << col << ") is " << cell);
      if (row != 24) {
        EXPECT_EQ(cell, before[static_cast<std::size_t>((row - 1) * 80 + col - 1)]);
        continue;
      }
      EXPECT_EQ(cell.bg, promptCell.bg);  // echoed in the console's colours
      if (cell.ch != U' ') {
        EXPECT_EQ(cell.fg, promptCell.fg);
      }
    }
  }
  // BEL typed is a character of its own, shown as its glyph.
  EXPECT_NE(screen.rowText(24).find("\u2022"), std::string::npos) << s.dump();
}

// --- the command interpreter

constexpr const char* kShellPrompt = "korvat-sh$ ";

// Descriptor number to what it is open on, from /proc.
std::map<int, std::string> descriptorsOf(pid_t pid) {
  std::map<int, std::string> fds;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    fds[std::stoi(entry.path().filename().string())] = fs::read_symlink(entry.path(), ec).string();
  }
  return fds;
}

std::string describe(const std::map<int, std::string>& fds) {
  std::ostringstream out;
  for (const auto& [fd, target] : fds) out << fd << " -> " << target << "; ";
  return out.str();
}

// A variable of the environment the process was started with.
std::string variableAtStart(pid_t pid, std::string_view name) {
  const std::string environ = readFile("/proc/" + std::to_string(pid) + "/environ").value_or("");
  const std::string prefix = std::string(name) + "=";
  std::istringstream in(environ);
  for (std::string entry; std::getline(in, entry, '\0');) {
    if (entry.starts_with(prefix)) return entry.substr(prefix.size());
  }
  return "";
}

// The flags of `stty -a` that a terminal in its normal state has, all set.
std::vector<std::string> normalFlagsMissing(const std::string& sttyAll) {
  std::vector<std::string> words;
  std::istringstream in(sttyAll);
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<std::string> missing;
  for (const char* flag : {"icanon", "echo", "isig", "iexten", "icrnl", "opost", "onlcr"}) {
    if (std::find(words.begin(), words.end(), flag) == words.end()) missing.emplace_back(flag);
  }
  return missing;
}

TEST(KorvatSecurity, TheShellGetsTheTerminalAsFoundAndNoneOfOurDescriptors) {
  TempDir dir;
  const std::string tmp = dir.file("tmp");
  fs::create_directory(tmp);
  KorvatSession s(dir, {{"SHELL", "/bin/sh"}, {"TMPDIR", tmp}, {"PS1", kShellPrompt}});
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  const std::map<int, std::string> ours = descriptorsOf(s.pid());
  s.choose(1, 2);
  ASSERT_TRUE(
      s.waitFor([](const VirtualTerminal& t) { return !t.altScreen() && t.contains(kShellPrompt); },
                kRunStep))
      << s.dump();
  s.text("stty -a > stty.txt; echo $$ > shell.pid; echo do''ne\r");
  ASSERT_TRUE(s.waitForText("done", kLong)) << s.dump();

  const pid_t shell = std::stoi(readFile(dir.file("shell.pid")).value_or("0"));
  ASSERT_GT(shell, 0);
  const std::map<int, std::string> theirs = descriptorsOf(shell);
  const std::string terminal = ours.at(0);
  for (const auto& [fd, target] : theirs) {
    SCOPED_TRACE("the shell's " + describe(theirs) + " ours " + describe(ours));
    if (fd <= 2) {
      EXPECT_EQ(target, terminal) << "fd " << fd;
    } else {
      // Only the shell's own: dash opens the terminal again for job control and
      // moves it to 10 or above, out of the way of the user's redirections.
      EXPECT_GE(fd, 10);
      EXPECT_TRUE(target == "/dev/tty" || target == terminal) << "fd " << fd;
    }
  }
  for (int fd : {0, 1, 2}) EXPECT_EQ(theirs.count(fd), 1U) << describe(theirs);
  EXPECT_EQ(normalFlagsMissing(readFile(dir.file("stty.txt")).value_or("")),
            std::vector<std::string>{});

  // The start-up file with the EXIT alias has no name anyone else could open:
  // the shell got it as a descriptor, which the file's first line closed. It
  // puts the user's own ENV back, so only the environment the shell started
  // with names it.
  const std::string envFile = variableAtStart(shell, "ENV");
  ASSERT_TRUE(envFile.starts_with("/dev/fd/")) << envFile;
  EXPECT_EQ(theirs.count(std::stoi(envFile.substr(8))), 0U) << describe(theirs);
  EXPECT_TRUE(fs::is_empty(tmp)) << "a start-up file in " << tmp;

  s.text("EXIT\r");
  ASSERT_TRUE(waitForMenu(s, 2, kRunStep)) << s.dump();
  EXPECT_TRUE(fs::is_empty(tmp)) << "left behind in " << tmp;
}

// A run killed while the shell runs leaves nothing in TMPDIR, and no run
// looks there at start: what others keep there, in names like those a
// killed run once left, stays.
TEST(KorvatSecurity, AKilledRunLeavesNothingInTmpdirAndTheNextTouchesNothingThere) {
  TempDir dir;
  const std::string tmp = dir.file("tmp");
  fs::create_directory(tmp);
  const std::map<std::string, std::string> env = {
      {"SHELL", "/bin/sh"}, {"TMPDIR", tmp}, {"PS1", kShellPrompt}};
  {
    KorvatSession s(dir, env);
    ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
    s.choose(1, 2);
    ASSERT_TRUE(s.waitForText(kShellPrompt, kRunStep)) << s.dump();
    s.text("echo $$ > shell.pid; echo do''ne\r");
    ASSERT_TRUE(s.waitForText("done", kLong)) << s.dump();
    s.kill(SIGKILL);
    EXPECT_EQ(s.waitExit(kLong).text(), "signal 9 (Killed)");
    const pid_t shell = std::stoi(readFile(dir.file("shell.pid")).value_or("0"));
    if (shell > 0) ::kill(shell, SIGKILL);
  }
  EXPECT_TRUE(fs::is_empty(tmp)) << "left behind in " << tmp;
  const std::string theirs = tmp + "/korvat-rc-999999-aaaaaa";
  writeFile(theirs, "alias EXIT=exit\n", 0600);
  KorvatSession next(dir, env);
  ASSERT_TRUE(waitForMenu(next, 1)) << next.dump();
  EXPECT_TRUE(fs::exists(theirs));
}

}  // namespace
}  // namespace korvat::e2e
