// The program as installed or unpacked from its package, not the one in the build tree.
// tests/install/ points KORVAT_INSTALLED_BINARY at it; elsewhere these tests skip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace korvat::e2e {
namespace {

// Generous: the title alone stands for two seconds, and sanitizer builds are slow.
constexpr std::chrono::milliseconds kPatience{15000};

TEST(InstalledBinary, InterpolatesWritesTheReportAndExits) {
  const char* binary = std::getenv("KORVAT_INSTALLED_BINARY");
  if (binary == nullptr || *binary == '\0') GTEST_SKIP() << "KORVAT_INSTALLED_BINARY is not set";

  TempDir dir;
  PtySession::Options options;
  options.argv = {binary};
  options.cwd = dir.path();
  PtySession s(options);
  ASSERT_TRUE(s.waitForText("< Main Menu >", kPatience)) << s.dump();
  s.enter();  // " Input Data "

  struct Answer {
    const char* prompt;
    const char* typed;
  };
  const std::vector<Answer> answers = {{"ENTER LOWER DF NUMBER? ", "20"},
                                       {"ENTER UPPER DF NUMBER? ", "30"},
                                       {"ENTER LOWER T VALUE? ", "2.086"},
                                       {"ENTER UPPER T VALUE? ", "2.042"},
                                       {"ENTER DF FOR DESIRED T? ", "25"}};
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.prompt);
    ASSERT_TRUE(s.waitForText(a.prompt, kPatience)) << s.dump();
    s.text(a.typed);
    s.enter();
  }
  ASSERT_TRUE(s.waitForText("STRIKE ANY KEY TO CONTINUE...", kPatience)) << s.dump();
  EXPECT_TRUE(s.screen().contains("  25.000       2.064")) << s.dump();

  s.text(" ");
  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) {
        return !t.contains("STRIKE ANY KEY") && t.contains("ENTER LOWER DF NUMBER? ");
      },
      kPatience))
      << s.dump();
  s.text("0");
  s.enter();
  ASSERT_TRUE(s.waitForText("DATA WRITTEN TO [INT_DATA]", kPatience)) << s.dump();
  ASSERT_TRUE(s.waitForText("< Main Menu >", kPatience)) << s.dump();

  s.up();  // from " Input Data " round to " Exit program "
  s.enter();
  EXPECT_EQ(s.waitExit(kPatience).text(), "exit 0") << s.dump();
  EXPECT_TRUE(s.screen().contains("Program exited...")) << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), "   DF        T_VAL\r\n  25.000       2.064\r\n");
}

}  // namespace
}  // namespace korvat::e2e
