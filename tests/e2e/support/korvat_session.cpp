/*
 * Starts korvat on a pseudo-terminal and judges its main menu cell by cell. The expected texts and
 * colours are computed from the menu constants and compared with the emulated screen.
 * menuBarItem() is the cheap test that waitForMenu() polls, while menuScreenFaults() checks the
 * whole screen and words the differences. choose() counts key presses from the bar's current item,
 * so the menu must be open and that item known first.
 */
#include "support/korvat_session.h"
#include "platform/vt/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "support/keys.h"
#include "support/termios_diff.h"

namespace korvat::e2e {

namespace {

// The menu window's frame and texts as they stand when it is fully open.
bool menuDrawn(const VirtualTerminal& screen) {
  // The frame starts at column 24 with a corner and six line glyphs, which puts the caption at
  // columns 31 to 43.
  if (textAt(screen, kMenuTop, 31, 13) != "< Main Menu >") {
    return false;
  }
  for (int item = 1; item <= kMenuItemCount; ++item) {
    if (screen.rowText(kMenuTop + item).find(kMenuItems[item - 1]) == std::string::npos) {
      return false;
    }
  }
  // The bottom left corner, on row 12, shows that the frame reaches its last row.
  return screen.cell(kMenuTop + kMenuItemCount + 1, 24).ch == U'\u255A';
}

// The window covers rows 7 to 12 and columns 24 to 50. Its shadow lies two columns to the right
// and one row below, and the rest is desktop.
int expectedBackground(int row, int col, int item) {
  const bool inWindow = row >= kMenuTop && row <= kMenuTop + 5 && col >= 24 && col <= 50;
  const bool inShadow = (row >= kMenuTop + 1 && row <= kMenuTop + 5 && (col == 51 || col == 52)) ||
                        (row == kMenuTop + 6 && col >= 26 && col <= 52);
  if (inShadow) {
    return kBlack;
  }
  if (!inWindow) {
    return kLightGrey;
  }
  const bool inBar = row == kMenuTop + item && col >= kBarFirstCol && col <= kBarLastCol;
  return inBar ? kGreen : kBlue;
}

std::string repeated(std::string_view glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += glyph;
  }
  return text;
}

// The menu window's row as text, its frame included (27 glyphs from column 24).
std::string expectedWindowRow(int row) {
  constexpr std::string_view kLine = "\u2550";
  if (row == kMenuTop) {
    return "\u2554" + repeated(kLine, 6) + "< Main Menu >" + repeated(kLine, 6) + "\u2557";
  }
  if (row == kMenuTop + 5) {
    return "\u255A" + repeated(kLine, 25) + "\u255D";
  }
  const std::string item = kMenuItems[row - kMenuTop - 1];
  // Both cases fill the 25 interior columns: 6 + 12 + 7 for " Input Data " and 5 + 14 + 6 for the
  // others.
  const std::size_t lead = item.size() == 12 ? 6 : 5;  // centred on column 37
  return "\u2551" + std::string(lead, ' ') + item + std::string(25 - lead - item.size(), ' ') +
         "\u2551";
}

std::string expectedRowText(int row) {
  if (row < kMenuTop || row > kMenuTop + 5) {
    return std::string(80, ' ');
  }
  // 23 blanks, 27 window glyphs and 30 blanks make 80 columns.
  return std::string(23, ' ') + expectedWindowRow(row) + std::string(30, ' ');
}

std::string inheritedPath() {
  const char* path = std::getenv("PATH");
  return (path != nullptr && *path != '\0') ? path : "/usr/local/bin:/usr/bin:/bin";
}

}  // namespace

// The min() keeps the unsigned subtraction from wrapping: text longer than 80 comes back whole and
// unpadded.
std::string screenRow(std::string_view text) {
  return std::string(text) + std::string(80 - std::min<std::size_t>(text.size(), 80), ' ');
}

std::string textAt(const VirtualTerminal& screen, int row, int col, int length) {
  std::string text;
  for (int c = col; c < col + length; ++c) {
    appendUtf8(text, screen.cell(row, c).ch);
  }
  return text;
}

std::string menuScreenFaults(const VirtualTerminal& screen, int item) {
  std::ostringstream faults;
  int count = 0;
  // Counts every difference but words only the first five, so 7 faults end with "and 2 more".
  auto fault = [&](int row, int col, const std::string& what) {
    if (++count <= 5) {
      faults << "(" << row << "," << col << ") " << what << "; ";
    }
  };
  for (int row = 1; row <= 25; ++row) {
    const std::string want = expectedRowText(row);
    if (screen.rowText(row) != want) {
      fault(row, 1, "row is [" + screen.rowText(row) + "], not [" + want + "]");
    }
    for (int col = 1; col <= 80; ++col) {
      const ScreenCell cell = screen.cell(row, col);
      std::ostringstream seen;
      seen << cell;
      if (cell.bg != expectedBackground(row, col, item)) {
        fault(row, col,
              seen.str() + ", not bg " + std::to_string(expectedBackground(row, col, item)));
      } else if (cell.ch != U' ' && cell.fg != (cell.bg == kGreen ? kBlack : kLightGrey)) {
        fault(row, col, seen.str() + ", wrong foreground");
      }
    }
  }
  if (count > 5) {
    faults << "and " << count - 5 << " more";
  }
  return faults.str();
}

int menuBarItem(const VirtualTerminal& screen) {
  if (!menuDrawn(screen)) {
    return 0;
  }
  int found = 0;
  for (int item = 1; item <= kMenuItemCount; ++item) {
    const ScreenCell cell = screen.cell(kMenuTop + item, kBarFirstCol);
    if (cell.bg == kGreen) {
      // A second green row means the bar is not on one definite item, as when it is caught halfway
      // through a move.
      if (found != 0) {
        return 0;
      }
      found = item;
    }
  }
  return found;
}

// Call it after the program has ended; until then its own settings count as left behind.
std::string leftBehind(PtySession& session) {
  std::string problems = termiosDiff(session.termiosBefore(), session.termiosNow());
  auto add = [&problems](const char* what) {
    problems += (problems.empty() ? "" : "; ") + std::string(what);
  };
  if (session.screen().altScreen()) {
    add("alternate screen still on");
  }
  if (!session.screen().cursorVisible()) {
    add("cursor hidden");
  }
  // Pushes and pops are compared too, because the flags can read 0 while the two counts differ.
  if (session.screen().keyboardFlags() != 0 ||
      session.screen().keyboardPushes() != session.screen().keyboardPops()) {
    add("keyboard protocol still on");
  }
  return problems;
}

void CommandDir::add(const std::string& name, std::string_view script) const {
  writeFile(dir_.file(name), "#!/bin/sh\n" + std::string(script), 0755);
}

std::string CommandDir::path() const { return dir_.path() + ":" + inheritedPath(); }

PtySession::Options KorvatSession::options(const TempDir& cwd,
                                           std::map<std::string, std::string> env,
                                           std::vector<std::string> unsetEnv) {
  Options options;
  options.argv = {KORVAT_BINARY};
  options.cwd = cwd.path();
  // try_emplace() leaves a SHELL given by the caller as it is.
  env.try_emplace("SHELL", "/bin/sh");
  options.env = std::move(env);
  options.unsetEnv = std::move(unsetEnv);
  return options;
}

KorvatSession::KorvatSession(const TempDir& cwd, std::map<std::string, std::string> env,
                             std::vector<std::string> unsetEnv)
    : PtySession(options(cwd, std::move(env), std::move(unsetEnv))) {}

bool KorvatSession::waitForMenu(int item, std::chrono::milliseconds timeout) {
  return waitFor([item](const VirtualTerminal& t) { return menuBarItem(t) == item; }, timeout);
}

void KorvatSession::choose(int from, int item) {
  std::string keys;
  // Only Down is used, relying on the bar to wrap from item 4 to item 1: from 3 to 1 takes two
  // presses. With from equal to item, just Enter is sent. The loop ends only for an item from 1 to
  // 4.
  for (int i = from; i != item; i = i % kMenuItemCount + 1) {
    keys += keys::kDown;
  }
  keys += keys::kEnter;
  send(keys);
}

}  // namespace korvat::e2e
