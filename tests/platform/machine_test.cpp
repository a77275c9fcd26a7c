// The waits of the PC: the key-available test, the key read, the timed pause and
// animation frames, on the fake clock.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace korvat {
namespace {

using std::chrono::milliseconds;
using testing::MachineFixture;

TEST(MachinePause, LastsTheRoundedNumberOfTimerTicks) {
  const struct {
    double seconds;
    double ticks;
  } cases[] = {{2, 36}, {4, 73}, {0, 0}, {0.02, 0}, {0.03, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    MachineFixture f;
    f.machine.pause(c.seconds);
    EXPECT_NEAR(f.seconds(), c.ticks / kTicksPerSecond, 1e-6);
  }
}

TEST(MachinePause, KeepsKeysTypedMeanwhileInOrder) {
  MachineFixture f;
  f.terminal.typeAt(Instant(milliseconds(500)), "ab");
  f.terminal.key(Key::extended(scan::kUp), Instant(milliseconds(900)));
  f.machine.pause(2);
  EXPECT_NEAR(f.seconds(), 36 / kTicksPerSecond, 1e-6);
  EXPECT_EQ(f.console.inkey(), "a");
  EXPECT_EQ(f.console.inkey(), "b");
  EXPECT_EQ(f.console.inkey(), std::string("\0H", 2));
}

TEST(MachineKeys, KeyAvailableConsumesNothingAndPresentsFirst) {
  MachineFixture f;
  f.screen().ch(1, 1) = 'X';
  f.terminal.typeAt(Instant(milliseconds(300)), "q");
  EXPECT_TRUE(f.machine.waitForKey());
  EXPECT_TRUE(f.machine.waitForKey());
  ASSERT_EQ(f.terminal.presentations().size(), 1u);
  EXPECT_EQ(f.terminal.shown().ch(1, 1), 'X');
  EXPECT_EQ(f.console.inkey(), "q");
}

// A wait answered by keys already there is not seen: a paste is drawn once.
TEST(MachineKeys, KeysAlreadyArrivedAreTakenWithoutAFrame) {
  MachineFixture f;
  f.screen().ch(1, 1) = 'X';
  f.terminal.type("qr");
  EXPECT_EQ(f.console.inkey(), "q");
  EXPECT_EQ(f.console.inkey(), "r");
  EXPECT_TRUE(f.terminal.presentations().empty());
}

// A key struck alone is read whole: its frame goes out without a look for
// more first, one call less a keystroke; where a read may have left some, the
// look comes first.
TEST(MachineKeys, AfterAReadThatTookAllTheFrameNeedsNoLook) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "read whole" : "maybe more");
    MachineFixture f;
    if (whole) f.terminal.readWhole();
    f.terminal.typeAt(Instant(milliseconds(300)), "q");
    EXPECT_EQ(f.console.inkey(), "q");
    EXPECT_EQ(f.terminal.presentations().size(), 1u);
    EXPECT_EQ(f.terminal.looks(), whole ? 0 : 1);
  }
}

TEST(MachineKeys, CtrlCIsABreakNotAKey) {
  MachineFixture f;
  f.terminal.type("\x03z");
  EXPECT_EQ(f.machine.readKey(), Key::ch('z'));
  EXPECT_TRUE(f.machine.takeBreak());
  EXPECT_FALSE(f.machine.takeBreak());
}

TEST(MachineFrames, EachChangedFrameIsPresentedAFrameIntervalApart) {
  MachineFixture f;
  for (int i = 1; i <= 3; ++i) {
    f.screen().ch(1, i) = 'A';
    f.machine.growthFrame();
    f.machine.growthFrame();  // nothing changed: no frame, no time
  }
  ASSERT_EQ(f.terminal.presentations().size(), 3u);
  const auto& times = f.terminal.presentationTimes();
  EXPECT_EQ(times[1] - times[0], kFrameInterval);
  EXPECT_EQ(times[2] - times[1], kFrameInterval);
}

// The prompt takes a key struck after it appears; keys typed before the
// command are not the program's, those struck after the prompt's key are.
TEST(MachineCommands, FailedCommandHoldsTheScreenOnlyWhenAsked) {
  MachineFixture f;
  f.commands.result = {true, 1};
  const std::string prompt = "STRIKE ANY KEY TO CONTINUE...";
  f.terminal.type("ab");
  f.terminal.typeAt(Instant(milliseconds(500)), "kz");
  f.machine.runCommand("lp INT_DATA", &prompt);
  EXPECT_EQ(f.machine.readKey(), Key::ch('z'));
  f.machine.runCommand("lp INT_DATA");
  const std::vector<std::string> expected = {"suspend", "hold:" + prompt, "resume", "suspend",
                                             "resume"};
  EXPECT_EQ(f.terminal.events(), expected);
  EXPECT_EQ(f.terminal.keysLeft(), 0u);
}

}  // namespace
}  // namespace korvat
