// Every wait for a key, and the timed pause, on the in-memory machine: a
// Ctrl+Break ends the program there at once.
#include <gtest/gtest.h>

#include <string>

#include "support/machine_fixture.h"

namespace korvat {
namespace {

using std::chrono::milliseconds;
using testing::MachineFixture;

struct BreakWait {
  const char* name;
  void (*wait)(Console&);
};

// Ctrl+C ends each kind of wait for a key at once, with status 130.
TEST(ConsoleBreak, EveryWaitEndsTheProgram) {
  const BreakWait waits[] = {
      {"key read", [](Console& c) { c.inkey(); }},
      {"key test", [](Console& c) { c.waitForKey(); }},
      {"menu read", [](Console& c) { c.readKeyOrMouse(); }},
      {"prompt", [](Console& c) { c.inputLine("P"); }},
      {"pause", [](Console& c) { c.sleep(4); }},
      {"failed command's prompt",
       [](Console& c) {
         const std::string prompt = "STRIKE ANY KEY TO CONTINUE...";
         c.runCommand("lp INT_DATA", 3030, &prompt);
       }},
  };
  for (const BreakWait& w : waits) {
    SCOPED_TRACE(w.name);
    MachineFixture f;
    f.commands.result = {true, 1};
    f.terminal.typeAt(Instant(milliseconds(500)), "\x03");
    try {
      w.wait(f.console);
      ADD_FAILURE() << "the wait returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 130);
    }
    EXPECT_EQ(f.clock.now(), Instant(milliseconds(500)));
  }
}

}  // namespace
}  // namespace korvat
