// The type-ahead buffer: its bound with one bell a burst, Ctrl+C as a break,
// and the keys dropped where a run ends or a command starts.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/machine_fixture.h"

namespace korvat {
namespace {

using std::chrono::milliseconds;
using testing::MachineFixture;

long bells(const MachineFixture& f) {
  const auto& events = f.terminal.events();
  return std::count(events.begin(), events.end(), std::string("bell"));
}

// Ten runs of 100 entries of 65 keys fit; a key more is dropped.
TEST(TypeAhead, HoldsTenFullRunsAndDropsWhatGoesBeyond) {
  TypeAhead t;
  const std::size_t mark = t.mark();
  t.intake().assign(TypeAhead::kLimit + 10, Key::ch('x'));
  EXPECT_TRUE(t.settle(mark).overflow);
  EXPECT_EQ(t.size(), TypeAhead::kLimit);
  EXPECT_GE(TypeAhead::kLimit, 10u * 100u * 65u);
}

TEST(TypeAhead, CtrlCIsTakenOutAsABreak) {
  TypeAhead t;
  std::size_t mark = t.mark();
  t.intake() = {Key::ch('a'), Key::ch(3), Key::ch('b'), Key::ch(3)};
  const TypeAhead::Settled settled = t.settle(mark);
  EXPECT_TRUE(settled.brk);
  EXPECT_FALSE(settled.overflow);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.front(), Key::ch('a'));
  mark = t.mark();
  t.intake().push_back(Key::ch('c'));
  EXPECT_FALSE(t.settle(mark).brk);
}

// A burst of keys beyond the bound rings the bell once; once there was room
// again, the next burst rings it again.
TEST(MachineTypeAhead, OneBellForEachBurstBeyondTheBound) {
  MachineFixture f;
  const std::string flood(TypeAhead::kLimit + 100, 'x');
  f.terminal.typeAt(Instant(milliseconds(100)), flood);
  f.terminal.typeAt(Instant(milliseconds(200)), "yyy");
  f.machine.pause(1);
  EXPECT_EQ(bells(f), 1);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(f.machine.readKey(), Key::ch('x'));
  f.terminal.typeAt(Instant(milliseconds(2000)), "z");  // room for it: the burst is over
  f.terminal.typeAt(Instant(milliseconds(3000)), std::string(20, 'w'));
  f.machine.pause(3);
  EXPECT_EQ(bells(f), 2);
  EXPECT_EQ(f.terminal.keysLeft(), 0u);
}

// Dropping takes in what has arrived too, rings no bell for it, and keeps a
// Ctrl+C among it as a break.
TEST(MachineTypeAhead, DropThrowsAwayWhatHasArrivedAndKeepsWhatComesLater) {
  MachineFixture f;
  f.terminal.type("a");
  f.terminal.typeAt(Instant(milliseconds(100)),
                    "bc\x03" + std::string(TypeAhead::kLimit + 100, 'x'));
  f.terminal.typeAt(Instant(milliseconds(500)), "d");
  EXPECT_EQ(f.console.inkey(), "a");
  f.clock.set(Instant(milliseconds(200)));
  f.console.dropTypeAhead();
  EXPECT_TRUE(f.machine.takeBreak());
  EXPECT_EQ(f.machine.readKey(), Key::ch('d'));
  EXPECT_EQ(bells(f), 0);
}

// The shell's message: keys struck while it stands are left for the shell,
// and what was typed ahead of it is dropped; the menu sees none of them.
TEST(MachineTypeAhead, KeysStruckBeforeACommandAreItsOwn) {
  MachineFixture f;
  f.terminal.type("ab");
  f.terminal.typeAt(Instant(milliseconds(1000)), "ls\r");
  f.terminal.typeAt(Instant(milliseconds(9000)), "k");
  f.console.leaveKeysToCommand();
  f.console.sleep(4);
  f.machine.runCommand("");
  const std::vector<Key> shell = {Key::ch('l'), Key::ch('s'), Key::ch(13)};
  EXPECT_EQ(f.terminal.commandKeys(), shell);
  EXPECT_EQ(f.console.inkey(), "k");
}

}  // namespace
}  // namespace korvat
