#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace korvat::e2e {

// Generous: the title stands 2 s and the shell message 4 s before anything else.
inline constexpr std::chrono::milliseconds kLong{10000};

// ANSI palette indices of the CGA colours the program uses.
inline constexpr int kBlack = 0;
inline constexpr int kGreen = 2;
inline constexpr int kBlue = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kWhite = 15;

inline constexpr const char* kMenuItems[] = {" Input Data ", " Shell to DOS ", " Print report ",
                                             " Exit program "};
inline constexpr int kMenuItemCount = 4;
inline constexpr int kMenuTop = 7;       // frame row; item i is on row kMenuTop + i
inline constexpr int kBarFirstCol = 25;  // the bar covers the interior
inline constexpr int kBarLastCol = 49;

// The item the bar stands on when the whole menu is shown (caption and four
// items, exactly one row in the bar's colour); 0 otherwise.
int menuBarItem(const VirtualTerminal& screen);

// Where the whole screen differs from the desktop with the menu open and the
// bar on item: colours of every cell, frame corners, caption and item texts.
// "" when it is just that; else the first few differences.
std::string menuScreenFaults(const VirtualTerminal& screen, int item);

// text (ASCII) padded with blanks to a whole 80-column row, as rowText() gives it.
std::string screenRow(std::string_view text = "");

// length glyphs of a row from col on, as UTF-8.
std::string textAt(const VirtualTerminal& screen, int row, int col, int length);

// What the program left changed on its terminal after its end: "" when the
// settings are as before, the normal screen is back and the cursor shown.
std::string leftBehind(PtySession& session);

// A directory with stand-in commands, to put in front of PATH.
class CommandDir {
 public:
  // An executable sh script named name.
  void add(const std::string& name, std::string_view script) const;
  // PATH with this directory first.
  std::string path() const;
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// korvat started in its own working directory, with the clean environment of
// the harness plus env (SHELL=/bin/sh unless env says otherwise).
class KorvatSession : public PtySession {
 public:
  explicit KorvatSession(const TempDir& cwd, std::map<std::string, std::string> env = {},
                         std::vector<std::string> unsetEnv = {});
  // Started with options made by options() and changed by the caller.
  explicit KorvatSession(Options options) : PtySession(std::move(options)) {}

  static Options options(const TempDir& cwd, std::map<std::string, std::string> env = {},
                         std::vector<std::string> unsetEnv = {});

  // Waits for the whole menu with the bar on item.
  bool waitForMenu(int item, std::chrono::milliseconds timeout = kLong);
  // From the menu with the bar on from: moves the bar down to item and presses Enter.
  void choose(int from, int item);
};

}  // namespace korvat::e2e
