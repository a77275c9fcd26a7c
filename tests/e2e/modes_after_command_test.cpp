// A shell that leaves the terminal in another mode: line drawing in G0, a
// scroll region, origin mode, insert mode. Back at the menu, every screen after
// it is the screen a shell that left nothing gets, cell by cell.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/interpolation_steps.h"
#include "support/korvat_session.h"
#include "support/screen_diff.h"

namespace korvat::e2e {
namespace {

constexpr const char* kPrompt = "shell$ ";

struct LeftMode {
  const char* name;
  const char* printf;  // what the shell runs before it exits
};

constexpr LeftMode kLeftModes[] = {
    {.name = "line drawing", .printf = "\\033(0"},
    {.name = "scroll region", .printf = "\\033[5;10r"},
    {.name = "origin mode", .printf = "\\033[?6h"},
    {.name = "insert mode", .printf = "\\033[4h"},
};

struct ShellRun {
  const char* name;
  std::string command;
  TempDir dir;
  std::unique_ptr<KorvatSession> session;
};

// The same steps in every run, so that each screen can be held against the
// screen of the run whose shell left nothing.
class Lockstep {
 public:
  Lockstep() {
    add("nothing left", "exit\r");
    for (const LeftMode& mode : kLeftModes)
      add(mode.name, std::string("printf '") + mode.printf + "'; exit\r");
  }

  template <typename Step>
  void each(const Step& step) {
    for (const auto& run : runs_) {
      SCOPED_TRACE(run->name);
      step(*run->session, *run);
    }
  }

  // Every run's screen, once output has stopped, as the first run's.
  void expectSameScreens(const char* where) {
    SCOPED_TRACE(where);
    each([](KorvatSession& s, const ShellRun&) { s.waitQuiet(std::chrono::milliseconds(100)); });
    const VirtualTerminal& reference = runs_.front()->session->screen();
    each([&](KorvatSession& s, const ShellRun&) {
      EXPECT_EQ(cellDifferences(s.screen(), reference), "") << s.dump();
    });
  }

 private:
  void add(const char* name, std::string command) {
    auto run = std::make_unique<ShellRun>();
    run->name = name;
    run->command = std::move(command);
    run->session = std::make_unique<KorvatSession>(
        run->dir, std::map<std::string, std::string>{{"PS1", kPrompt}});
    runs_.push_back(std::move(run));
  }
  std::vector<std::unique_ptr<ShellRun>> runs_;
};

TEST(KorvatModesAfterACommand, AShellThatLeavesAModeIsFollowedByExactScreens) {
  Lockstep runs;
  runs.each([](KorvatSession& s, const ShellRun&) {
    ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
    s.choose(1, 2);
  });
  runs.each([](KorvatSession& s, const ShellRun& run) {
    ASSERT_TRUE(s.waitForText(kPrompt, kLong)) << s.dump();
    s.text(run.command);
  });
  runs.each(
      [](KorvatSession& s, const ShellRun&) { EXPECT_TRUE(s.waitForMenu(2, kLong)) << s.dump(); });
  runs.expectSameScreens("the menu after the shell");
  runs.each([](KorvatSession& s, const ShellRun&) {
    s.up();
    ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
    ASSERT_TRUE(startRun(s)) << s.dump();
  });
  for (int entry = 1; entry <= 3; ++entry) {
    runs.each([](KorvatSession& s, const ShellRun&) { ASSERT_TRUE(completeEntry(s)) << s.dump(); });
    runs.expectSameScreens(entry == 1 ? "entry 1" : entry == 2 ? "entry 2" : "entry 3");
    runs.each([](KorvatSession& s, const ShellRun&) { ASSERT_TRUE(nextEntry(s)) << s.dump(); });
  }
  // The run ends: the whole screen changes, the status row with it.
  runs.each([](KorvatSession& s, const ShellRun&) {
    s.text("0\r");
    EXPECT_TRUE(s.waitForMenu(1, kRunStep)) << s.dump();
  });
  runs.expectSameScreens("the menu after the run");
}

// Leaving the alternate screen restores the cursor saved on entry, and with
// it, in xterm and VTE, the character set the shell had left: the last line
// must still be in letters.
TEST(KorvatModesAfterACommand, TheLastLineAfterAShellThatLeftLineDrawingIsInLetters) {
  TempDir dir;
  KorvatSession::Options options = KorvatSession::options(dir, {{"PS1", kPrompt}});
  options.rewrites = {.charsetWithCursor = true};
  KorvatSession s(std::move(options));
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 2);
  ASSERT_TRUE(s.waitForText(kPrompt, kLong)) << s.dump();
  s.text("printf '\\033(0'; exit\r");
  ASSERT_TRUE(s.waitForMenu(2, kLong)) << s.dump();
  s.choose(2, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_TRUE(s.screen().contains("Program exited...")) << s.dump();
}

}  // namespace
}  // namespace korvat::e2e
