// Ctrl+L draws the whole screen again, over whatever another program wrote on
// the terminal; it is neither typed into a line nor the key a wait is for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

using std::chrono::milliseconds;

const std::string kCtrlL(1, keys::ctrl('L'));
constexpr std::string_view kBroadcast =
    "\x1b[0m\x1b[20;1HBroadcast message from root: going down\r\n";

bool broadcastShown(const VirtualTerminal& t) { return t.contains("Broadcast message"); }

// Overwrites the screen from outside, then repaints it with Ctrl+L, sent after
// `ahead` in one write: the screen must come back exactly as it stood.
void overwriteAndRepaint(PtySession& s, const std::string& ahead = "") {
  ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));
  const std::vector<std::string> before = s.screen().lines();
  const ScreenPos cursor = s.screen().cursorPos();
  s.writeFromOutside(kBroadcast);
  ASSERT_TRUE(s.waitFor(broadcastShown)) << s.dump();
  s.send(ahead + kCtrlL);
  EXPECT_TRUE(s.waitFor([&](const VirtualTerminal& t) {
    return t.lines() == before && t.cursorPos() == cursor;
  })) << s.dump();
}

TEST(KorvatRepaint, CtrlLRestoresTheMenuAfterABroadcast) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.writeFromOutside(kBroadcast);
  ASSERT_TRUE(s.waitFor(broadcastShown)) << s.dump();
  s.down();
  ASSERT_TRUE(s.waitForMenu(2)) << s.dump();
  s.send(kCtrlL);
  EXPECT_TRUE(s.waitFor([](const VirtualTerminal& t) { return menuScreenFaults(t, 2).empty(); }))
      << s.dump();
  ASSERT_NO_FATAL_FAILURE(overwriteAndRepaint(s));
  EXPECT_EQ(menuScreenFaults(s.screen(), 2), "") << s.dump();
}

TEST(KorvatRepaint, CtrlLAtAPromptAndAtTheKeyWaitOnlyRepaints) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1) && startRun(s) && answerPrompts(s, 2)) << s.dump();
  s.text("2.0");
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return asking(t, kPrompts[2], "2.0"); }))
      << s.dump();
  ASSERT_NO_FATAL_FAILURE(overwriteAndRepaint(s));
  // Not part of the answer: 2.086 is read, and the example's result follows.
  s.text("86\r2.042\r25\r");
  ASSERT_TRUE(s.waitFor(awaitingKey)) << s.dump();
  ASSERT_NO_FATAL_FAILURE(overwriteAndRepaint(s));
  EXPECT_TRUE(awaitingKey(s.screen())) << "Ctrl+L was taken as the key awaited\n" << s.dump();
  ASSERT_TRUE(nextEntry(s)) << s.dump();
  s.text("0\r");
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(1));
}

// Read with the keys before it, as from a paste: those reads are looked
// through otherwise than a key typed.
TEST(KorvatRepaint, CtrlLAtTheEndOfALongReadRepaints) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1) && startRun(s)) << s.dump();
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return asking(t, kPrompts[0]); }))
      << s.dump();
  // Backspaces on an empty answer change nothing on the screen.
  ASSERT_NO_FATAL_FAILURE(overwriteAndRepaint(s, std::string(40, '\x7f')));
  s.text("20\r");
  EXPECT_TRUE(s.waitFor([](const VirtualTerminal& t) { return asking(t, kPrompts[1]); }))
      << s.dump();
}

TEST(KorvatRepaint, CtrlLUnderTheSizeNoticeRepaintsTheNotice) {
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.rows = 24;
  PtySession s(options);
  ASSERT_TRUE(s.waitForText("(now 80 x 24)", kLong)) << s.dump();
  ASSERT_NO_FATAL_FAILURE(overwriteAndRepaint(s));
}

}  // namespace
}  // namespace korvat::e2e
