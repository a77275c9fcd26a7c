// A terminal one row short, as xterm's default window and tmux's status line
// make it: the notice says how to fix it, and no key acts behind it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view kOldReport = "   DF        T_VAL\r\n  10.000       1.000\r\n";

PtySession::Options oneRowShort(const TempDir& dir, std::map<std::string, std::string> env = {}) {
  PtySession::Options options = KorvatSession::options(dir, std::move(env));
  options.rows = 24;
  return options;
}

bool noticeShown(const VirtualTerminal& t) {
  return t.rowText(1).starts_with("KORVAT needs a terminal of at least 80 x 25 (now 80 x 24)");
}

TEST(KorvatOneRowShort, KeysUnderTheNoticeDoNothingAndCtrlCStillEnds) {
  TempDir dir;
  writeFile(dir.file("INT_DATA"), kOldReport);
  PtySession s(oneRowShort(dir));
  ASSERT_TRUE(s.waitFor(noticeShown, kLong)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(2500), kLong));  // past the title's two seconds

  // Blind, these would start a run, empty INT_DATA and write an entry.
  s.send("\r20\r30\r2.086\r2.042\r25\r \r0\r");
  ASSERT_TRUE(s.waitQuiet(milliseconds(300), kLong));
  EXPECT_TRUE(noticeShown(s.screen())) << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), std::string(kOldReport));

  s.resize(25, 80);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), 1), "") << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), std::string(kOldReport));

  // At a prompt, where Ctrl+C ends the program at once, it does so under the notice too.
  ASSERT_TRUE(startRun(s)) << s.dump();
  s.resize(24, 80);
  ASSERT_TRUE(s.waitFor(noticeShown, kLong)) << s.dump();
  s.send(std::string(1, keys::ctrl('C')));
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 130") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

TEST(KorvatOneRowShort, TheNoticeSaysHowToGetTheRowAndNamesTmuxInsideIt) {
  const struct {
    const char* name;
    std::map<std::string, std::string> env;
    bool tmuxLine;
    const char* enlarge = "Enlarge the window by 1 row";
    const char* remedy = "xterm -geometry 80x25";
  } cases[] = {{"plain", {}, false},
               {"in tmux", {{"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
               {"on the Linux console",
                {{"TERM", "linux"}},
                false,
                "Enlarge the console by 1 row with a smaller font",
                "setfont -16"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PtySession s(oneRowShort(dir, c.env));
    ASSERT_TRUE(s.waitFor(noticeShown, kLong)) << s.dump();
    ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));
    EXPECT_TRUE(s.screen().contains(c.enlarge)) << s.dump();
    EXPECT_TRUE(s.screen().contains(c.remedy)) << s.dump();
    EXPECT_EQ(s.screen().contains("tmux set -g status off"), c.tmuxLine) << s.dump();
  }
}

}  // namespace
}  // namespace korvat::e2e
