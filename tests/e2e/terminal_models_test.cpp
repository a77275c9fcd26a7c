// Terminals that are not xterm: one without back-colour erase for rows that
// scroll in (kitty), one without an alternate screen (GNU screen without
// altscreen, the Linux console). Each run is matched cell by cell against the
// same keys on the xterm-like terminal, and each giving-back leaves the
// terminal clean.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/screen_diff.h"

namespace korvat::e2e {
namespace {

struct TerminalModel {
  const char* name;
  const char* term;
  bool scrollInDefaultColours = false;
  bool alternateScreen = true;
  ModelledAnswers (*answers)() = nullptr;  // none: libvterm's own answers
};

constexpr TerminalModel kKittyLike{.name = "kitty-like",
                                   .term = "xterm-kitty",
                                   .scrollInDefaultColours = true,
                                   .answers = kittyAnswers};
// kitty under the name its users give it on hosts without its entry: known
// by what it answers.
constexpr TerminalModel kKittyAsXterm{.name = "kitty-like as xterm-256color",
                                      .term = "xterm-256color",
                                      .scrollInDefaultColours = true,
                                      .answers = kittyAnswers};
// One that answers nothing: its entry (or the name rules) decide.
constexpr TerminalModel kSilentKitty{.name = "silent kitty-like",
                                     .term = "xterm-kitty",
                                     .scrollInDefaultColours = true,
                                     .answers = silentAnswers};
constexpr TerminalModel kScreenLike{.name = "screen-like",
                                    .term = "screen",
                                    .scrollInDefaultColours = true,
                                    .alternateScreen = false};
constexpr TerminalModel kLinuxLike{
    .name = "console-like", .term = "linux", .alternateScreen = false};

KorvatSession::Options optionsFor(const TempDir& dir, const TerminalModel& model) {
  KorvatSession::Options options = KorvatSession::options(dir, {{"TERM", model.term}});
  options.scrollInDefaultColours = model.scrollInDefaultColours;
  options.alternateScreen = model.alternateScreen;
  if (model.answers != nullptr) options.answers = model.answers();
  return options;
}

TEST(KorvatTerminalModels, EveryCellOfATenEntryRunInItsColours) {
  for (const TerminalModel& model : {kKittyLike, kKittyAsXterm, kSilentKitty, kScreenLike}) {
    SCOPED_TRACE(model.name);
    TempDir dir;
    TempDir xtermDir;
    KorvatSession s(optionsFor(dir, model));
    KorvatSession xterm(xtermDir);
    ASSERT_TRUE(startRun(s)) << s.dump();
    ASSERT_TRUE(startRun(xterm)) << xterm.dump();
    for (int entry = 1; entry <= 10; ++entry) {
      SCOPED_TRACE("entry " + std::to_string(entry));
      ASSERT_TRUE(completeEntry(s)) << s.dump();
      ASSERT_TRUE(completeEntry(xterm)) << xterm.dump();
      ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(100)));
      ASSERT_TRUE(xterm.waitQuiet(std::chrono::milliseconds(100)));
      ASSERT_EQ(cellDifferences(s.screen(), xterm.screen()), "") << s.dump();
      ASSERT_TRUE(nextEntry(s)) << s.dump();
      ASSERT_TRUE(nextEntry(xterm)) << xterm.dump();
    }
  }
}

TEST(KorvatTerminalModels, ExitLeavesAScreenWithoutAnAlternateOneClean) {
  for (const TerminalModel& model : {kScreenLike, kLinuxLike}) {
    SCOPED_TRACE(model.name);
    TempDir dir;
    KorvatSession s(optionsFor(dir, model));
    ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
    s.choose(1, 4);
    EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
    EXPECT_EQ(uncleanCells(s.screen(), "Program exited..."), "") << s.dump();
    EXPECT_EQ(leftBehind(s), "") << s.dump();
  }
}

// Stopped under a shell with job control: the shell's line on a clean screen;
// after fg the menu as it was.
TEST(KorvatTerminalModels, CtrlZLeavesAScreenWithoutAnAlternateOneClean) {
  for (const TerminalModel& model : {kScreenLike, kLinuxLike}) {
    SCOPED_TRACE(model.name);
    TempDir dir;
    KorvatSession::Options options = optionsFor(dir, model);
    options.env["KORVAT"] = KORVAT_BINARY;
    options.argv = {"/bin/sh", "-c",
                    "set -m; \"$KORVAT\"; echo korvat stopped; read line; fg >/dev/null"};
    PtySession s(std::move(options));
    ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
    s.send(std::string(1, keys::ctrl('Z')));
    ASSERT_TRUE(s.waitForText("korvat stopped", kLong)) << s.dump();
    EXPECT_EQ(uncleanCells(s.screen(), "korvat stopped"), "") << s.dump();
    s.send("\r");
    ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
    s.up();
    s.send("\r");
    EXPECT_TRUE(s.waitExit(kLong).finished) << s.dump();
  }
}

}  // namespace
}  // namespace korvat::e2e
