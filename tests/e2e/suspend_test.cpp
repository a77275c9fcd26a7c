// Ctrl+Z and SIGTSTP under a shell with job control: the terminal given back
// as it was, the process stopped, and after fg the same screen again; under a
// shell without job control Ctrl+Z does nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/termios_diff.h"

namespace korvat::e2e {
namespace {

using std::chrono::milliseconds;

const std::string kCtrlZ(1, keys::ctrl('Z'));

// A shell with job control running korvat in the foreground; each time it is
// stopped, the shell says so and waits for a line before it runs fg.
constexpr const char* kJobShell = R"(set -m
"$KORVAT"; status=$?
while [ "$status" -eq 148 ]; do
  echo "korvat stopped"
  read line
  fg > /dev/null; status=$?
done
echo "korvat ended $status"
)";

PtySession::Options underJobControl(const TempDir& dir) {
  PtySession::Options options = KorvatSession::options(dir, {{"KORVAT", KORVAT_BINARY}});
  options.argv = {"/bin/sh", "-c", kJobShell};
  return options;
}

// The shell's only child: korvat.
pid_t childOf(pid_t parent) {
  const std::string task = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent);
  const std::string children = readFile(task + "/children").value_or("");
  return children.empty() ? -1 : static_cast<pid_t>(std::stol(children));
}

char processState(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  const std::size_t afterName = stat.rfind(')');
  return afterName == std::string::npos || afterName + 2 >= stat.size() ? '?' : stat[afterName + 2];
}

// Stopped, with the terminal as it was before korvat: settings, normal screen,
// cursor shown. Then fg brings back the screen that was there.
void expectStoppedThenBack(PtySession& s, pid_t korvat, const std::vector<std::string>& screen) {
  ASSERT_TRUE(s.waitForText("korvat stopped", kLong)) << s.dump();
  // The shell may hear of the stop a moment before the process state shows it.
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(2000);
  while (processState(korvat) != 'T' && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_EQ(processState(korvat), 'T');
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  s.send("\r");  // the shell runs fg
  EXPECT_TRUE(s.waitFor([&](const VirtualTerminal& t) { return t.lines() == screen; }, kLong))
      << s.dump();
  EXPECT_TRUE(s.screen().altScreen());
}

TEST(KorvatSuspend, CtrlZAndSigtstpStopItAndFgBringsTheScreenBack) {
  TempDir dir;
  PtySession s(underJobControl(dir));
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  const pid_t korvat = childOf(s.pid());
  ASSERT_GT(korvat, 0);

  // At the menu, with the bar moved.
  s.down();
  ASSERT_TRUE(waitForMenu(s, 2)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(100), kLong));
  const std::vector<std::string> menu = s.screen().lines();
  s.send(kCtrlZ);
  ASSERT_NO_FATAL_FAILURE(expectStoppedThenBack(s, korvat, menu));
  EXPECT_EQ(menuScreenFaults(s.screen(), 2), "") << s.dump();

  // In the middle of an answer, stopped from outside; nothing typed is lost.
  s.up();
  ASSERT_TRUE(waitForMenu(s, 1) && startRun(s) && answerPrompts(s, 2)) << s.dump();
  s.text("2.0");
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return asking(t, kPrompts[2], "2.0"); }))
      << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(100), kLong));
  const std::vector<std::string> prompt = s.screen().lines();
  ::kill(korvat, SIGTSTP);
  ASSERT_NO_FATAL_FAILURE(expectStoppedThenBack(s, korvat, prompt));
  s.text("86\r2.042\r25\r");
  ASSERT_TRUE(s.waitFor(awaitingKey)) << s.dump();
  EXPECT_TRUE(s.screen().rowText(22).starts_with(kExampleLine)) << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(1));

  ASSERT_TRUE(nextEntry(s)) << s.dump();
  s.text("0\r");
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.up();  // to " Exit program "
  ASSERT_TRUE(waitForMenu(s, 4)) << s.dump();
  s.enter();
  EXPECT_TRUE(s.waitForText("korvat ended 0", kLong)) << s.dump();
}

// Resized while stopped: the size is asked again when it goes on.
TEST(KorvatSuspend, TheSizeIsCheckedAgainAfterFg) {
  TempDir dir;
  PtySession s(underJobControl(dir));
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.send(kCtrlZ);
  ASSERT_TRUE(s.waitForText("korvat stopped", kLong)) << s.dump();
  s.resize(24, 80);
  s.send("\r");
  EXPECT_TRUE(s.waitForText("(now 80 x 24)", kLong)) << s.dump();
  s.resize(25, 80);
  EXPECT_TRUE(waitForMenu(s, 1)) << s.dump();
}

// Inside "Shell to DOS" Ctrl+Z is the shell's: it stops the shell's job, not
// KORVAT.
TEST(KorvatSuspend, CtrlZInTheShellBelongsToTheShell) {
  TempDir dir;
  PtySession::Options options = underJobControl(dir);
  options.env["PS1"] = "sh-in-korvat> ";
  PtySession s(options);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.down();
  ASSERT_TRUE(waitForMenu(s, 2)) << s.dump();
  s.enter();
  ASSERT_TRUE(s.waitForText("sh-in-korvat> ", kLong)) << s.dump();
  s.text("sleep 30\r");
  ASSERT_TRUE(s.waitQuiet(milliseconds(300), kLong));
  s.send(kCtrlZ);
  s.text("echo back-$((6*7))\r");
  ASSERT_TRUE(s.waitForText("back-42", kLong)) << s.dump();
  EXPECT_FALSE(s.screen().contains("korvat stopped")) << s.dump();
  s.text("kill -9 %1\r");
  ASSERT_TRUE(s.waitQuiet(milliseconds(300), kLong));
  s.text("\r");  // the shell reports the job's end at its next prompt
  ASSERT_TRUE(s.waitForText("Killed", kLong)) << s.dump();
  s.text("exit\r");
  EXPECT_TRUE(waitForMenu(s, 2)) << s.dump();
}

TEST(KorvatSuspend, CtrlZDoesNothingWhereStopsAreIgnored) {
  TempDir dir;
  // A shell without job control between korvat and the terminal (not exec'd
  // into, so korvat does not lead the session); SIGTSTP ignored, as such a
  // shell leaves it.
  PtySession::Options options = KorvatSession::options(dir, {{"KORVAT", KORVAT_BINARY}});
  options.argv = {"/bin/sh", "-c", "\"$KORVAT\"; exit $?"};
  options.ignoredSignals = {SIGTSTP};
  PtySession s(options);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(100), kLong));
  const OutputMark mark = s.mark();
  s.send(kCtrlZ);
  ASSERT_TRUE(s.waitQuiet(milliseconds(300), kLong));
  EXPECT_EQ(s.output().since(mark), "") << "the terminal was touched";
  EXPECT_TRUE(s.running());
  s.down();
  EXPECT_TRUE(waitForMenu(s, 2)) << s.dump();
}

// A stop the program cannot catch (SIGSTOP from outside): on SIGCONT it sets
// its modes again, but pushes the keyboard protocol's flags only the once it
// pops them at the end.
TEST(KorvatSuspend, AStopFromOutsidePushesTheKeyboardFlagsNoSecondTime) {
  TempDir dir;
  KorvatSession::Options options = KorvatSession::options(dir);
  options.keyboardProtocol = true;
  KorvatSession s(std::move(options));
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(100), kLong));
  kill(s.pid(), SIGSTOP);
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(2000);
  while (processState(s.pid()) != 'T' && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(10));
  ASSERT_EQ(processState(s.pid()), 'T');
  const OutputMark mark = s.mark();
  kill(s.pid(), SIGCONT);
  ASSERT_TRUE(
      s.waitFor([&](const VirtualTerminal&) { return !s.output().since(mark).empty(); }, kLong));
  ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));
  EXPECT_EQ(s.screen().keyboardFlags(), 1);
  EXPECT_EQ(s.screen().keyboardPushes(), 1) << s.dump();
  s.choose(1, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(s.screen().keyboardPushes(), s.screen().keyboardPops());
}

}  // namespace
}  // namespace korvat::e2e
