// The terminals KORVAT meets: the same menu under each TERM, nothing but what
// each can show, the title left alone; and a clear refusal where it cannot run.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

struct TerminalCase {
  const char* term;
  bool synchronizedOutput;
};

// What gtest prints for a failing case, instead of the struct's bytes.
void PrintTo(const TerminalCase& c, std::ostream* os) { *os << "TERM=" << c.term; }

class KorvatTerminals : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(KorvatTerminals, MenuLooksTheSameAndTheTitleIsLeftAlone) {
  const TerminalCase& c = GetParam();
  TempDir dir;
  KorvatSession s(dir, {{"TERM", c.term}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), 1), "") << s.dump();
  EXPECT_EQ(s.rawOutput().find("\x1b[?2026h") != std::string::npos, c.synchronizedOutput);
  // A lone Esc is told from a sequence at once: the menu reopens on item 1.
  s.down();
  ASSERT_TRUE(s.waitForMenu(2)) << s.dump();
  s.esc();
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  EXPECT_FALSE(s.screen().titleEverSet());
}

INSTANTIATE_TEST_SUITE_P(Terms, KorvatTerminals,
                         ::testing::Values(TerminalCase{"xterm", true},
                                           TerminalCase{"xterm-256color", true},
                                           TerminalCase{"screen", true},
                                           TerminalCase{"tmux-256color", true},
                                           TerminalCase{"linux", false}),
                         [](const ::testing::TestParamInfo<TerminalCase>& param) {
                           std::string name = param.param.term;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(KorvatTerminals, RefusesTermDumbOrUnsetBeforeChangingAnything) {
  const struct {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> unset;
  } cases[] = {{"dumb", {{"TERM", "dumb"}}, {}}, {"unset", {}, {"TERM"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    KorvatSession s(dir, c.env, c.unset);
    EXPECT_EQ(s.waitExit(kLong).text(), "exit 1");
    EXPECT_NE(s.rawOutput().find("korvat:"), std::string::npos) << s.rawOutput();
    EXPECT_EQ(s.rawOutput().find('\x1b'), std::string::npos) << "the terminal was touched";
    EXPECT_EQ(leftBehind(s), "");
  }
}

// A terminal that answers the keyboard protocol's query gets the protocol on
// the alternate screen, sends Esc as a sequence of its own, and has the
// protocol off again around a shell and at the end.
TEST(KorvatTerminals, TheKeyboardProtocolWhereTheTerminalAnswersForIt) {
  TempDir dir;
  KorvatSession::Options options = KorvatSession::options(dir, {{"PS1", "shell$ "}});
  options.keyboardProtocol = true;
  KorvatSession s(std::move(options));
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  EXPECT_EQ(s.screen().keyboardFlags(), 1);
  s.down();
  ASSERT_TRUE(s.waitForMenu(2)) << s.dump();
  s.esc();  // ESC [ 27 u
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();

  s.choose(1, 2);
  ASSERT_TRUE(s.waitForText("shell$ ", kLong)) << s.dump();
  EXPECT_FALSE(s.screen().altScreen());
  EXPECT_EQ(s.screen().keyboardFlags(), 0);
  EXPECT_EQ(s.screen().keyboardPushes(), s.screen().keyboardPops());
  s.text("exit\r");
  ASSERT_TRUE(s.waitForMenu(2, kLong)) << s.dump();
  EXPECT_EQ(s.screen().keyboardFlags(), 1);

  // The query's answer was no key: the first prompt starts empty.
  s.choose(2, 1);
  ASSERT_TRUE(s.waitForText("ENTER LOWER DF NUMBER? ")) << s.dump();
  s.text("0\r");
  ASSERT_TRUE(s.waitForMenu(1, kLong)) << s.dump();
  s.choose(1, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  EXPECT_EQ(s.screen().keyboardPushes(), 2);
}

TEST(KorvatTerminals, ATerminalThatDoesNotAnswerIsAskedOnceAndGetsNoProtocol) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  std::size_t queries = 0;
  for (auto at = s.rawOutput().find("\x1b[?u"); at != std::string::npos;
       at = s.rawOutput().find("\x1b[?u", at + 1)) {
    ++queries;
  }
  EXPECT_EQ(queries, 1u);
  EXPECT_EQ(s.rawOutput().find("\x1b[>1u"), std::string::npos);
}

}  // namespace
}  // namespace korvat::e2e
