// korvat inside a real tmux server, under tmux's own TERM and under screen's:
// the menu, typed entries with the rows they scroll, every cell held against
// the same keys on the xterm-like terminal, and Exit leaving a clean pane.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/interpolation_steps.h"
#include "support/korvat_session.h"
#include "support/screen_diff.h"
#include "support/tmux_pane.h"

namespace korvat::e2e {
namespace {

// One entry's answers typed into the pane, each prompt on screen before it.
bool typeEntry(const TmuxPane& pane) {
  for (std::size_t i = 0; i < kPrompts.size(); ++i) {
    const std::string_view prompt = kPrompts[i];
    if (!pane.waitFor([&](const VirtualTerminal& t) { return asking(t, prompt); }, kRunStep))
      return false;
    pane.type(kExampleAnswers[i]);
    pane.key("Enter");
  }
  return pane.waitFor(awaitingKey, kRunStep);
}

TEST(KorvatInTmux, MenuTypedEntriesAndExitInARealTmux) {
  if (TmuxPane::tmuxPath().empty()) {
    GTEST_SKIP() << "tmux is not installed (tools/setup installs it): korvat is not tried in a "
                    "real tmux server";
  }
  for (const char* term : {"tmux-256color", "screen", "xterm-256color"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    TempDir xtermDir;
    TmuxPane pane(dir, term);
    // What tmux shows, through a client of its own: capture-pane leaves out
    // the cells tmux filled in erasing.
    PtySession::Options clientOptions;
    clientOptions.argv = pane.attachCommand();
    PtySession client(clientOptions);
    KorvatSession xterm(xtermDir);
    ASSERT_TRUE(pane.waitFor([](const VirtualTerminal& t) { return menuOpenOn(t, 1); }, kLong))
        << pane.dump();
    ASSERT_TRUE(client.waitFor([](const VirtualTerminal& t) { return menuOpenOn(t, 1); }, kLong))
        << client.dump();
    EXPECT_EQ(menuScreenFaults(client.screen(), 1), "") << client.dump();

    ASSERT_TRUE(xterm.waitForMenu(1)) << xterm.dump();
    ASSERT_TRUE(startRun(xterm)) << xterm.dump();
    pane.key("Enter");
    for (int entry = 1; entry <= 3; ++entry) {
      SCOPED_TRACE("entry " + std::to_string(entry));
      ASSERT_TRUE(typeEntry(pane)) << pane.dump();
      ASSERT_TRUE(completeEntry(xterm)) << xterm.dump();
      ASSERT_TRUE(xterm.waitQuiet(std::chrono::milliseconds(100)));
      ASSERT_TRUE(client.waitQuiet(std::chrono::milliseconds(100)));
      EXPECT_EQ(cellDifferences(client.screen(), xterm.screen()), "") << client.dump();
      pane.type("x");
      ASSERT_TRUE(nextEntry(xterm)) << xterm.dump();
    }

    pane.type("0");
    pane.key("Enter");
    ASSERT_TRUE(pane.waitFor([](const VirtualTerminal& t) { return menuOpenOn(t, 1); }, kRunStep))
        << pane.dump();
    pane.key("Up");
    pane.key("Enter");
    ASSERT_TRUE(pane.waitFor(
        [](const VirtualTerminal& t) { return t.contains("Program exited..."); }, kLong))
        << pane.dump();
    EXPECT_EQ(uncleanCells(*pane.capture(), "Program exited..."), "") << pane.dump();
    EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(3));
  }
}

}  // namespace
}  // namespace korvat::e2e
