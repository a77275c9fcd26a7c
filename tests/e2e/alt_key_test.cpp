// Alt with a key is one extended key in every wait: at the menu what its scan
// code does there, at a prompt a character 0, at the key wait a key like any
// other. In both forms terminals send it: ESC and the key's byte, and the
// keyboard protocol's report.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

using std::chrono::milliseconds;

struct Encoding {
  const char* name;
  bool keyboardProtocol;  // the terminal answers for the protocol and sends its reports
};

void PrintTo(const Encoding& encoding, std::ostream* os) { *os << encoding.name; }

class KorvatAltKey : public testing::TestWithParam<Encoding> {
 protected:
  // Alt held with the key that types `c` (a lower-case letter, a digit, \r or \x7f).
  static std::string alt(char c) {
    if (!GetParam().keyboardProtocol) return std::string("\x1b") + c;
    return "\x1b[" + std::to_string(static_cast<int>(c)) + ";3u";
  }
  static std::string esc() { return GetParam().keyboardProtocol ? "\x1b[27u" : "\x1b"; }

  KorvatSession::Options options() const {
    KorvatSession::Options o = KorvatSession::options(dir_);
    o.keyboardProtocol = GetParam().keyboardProtocol;
    return o;
  }

  // The prompt stands with `typed` after it, and keeps standing so.
  static bool stillAsking(KorvatSession& s, std::string_view prompt, std::string_view typed) {
    auto asked = [&](const VirtualTerminal& t) { return asking(t, prompt, typed); };
    return s.waitFor(asked, kRunStep) && s.waitQuiet(milliseconds(300)) && asked(s.screen());
  }

  TempDir dir_;
};

// Alt+H (35) and Alt+Enter (28) do nothing; Alt+M is 50, the code of "2", and
// Alt+X 45, that of "-", so they move the bar as those do on the PC. Had an
// Esc come out of any, the menu would have closed and opened on item 1.
TEST_P(KorvatAltKey, AtTheMenuWhatItsScanCodeDoes) {
  struct Step {
    const char* what;
    std::string keys;
    int item;  // where the bar stands afterwards
  };
  const Step steps[] = {
      {.what = "Down", .keys = std::string(keys::kDown), .item = 2},
      {.what = "Alt+H and Alt+Enter do nothing", .keys = alt('h') + alt('\r'), .item = 2},
      {.what = "Alt+M moves down", .keys = alt('m'), .item = 3},
      {.what = "Alt+X moves up", .keys = alt('x') + alt('x'), .item = 1},
      {.what = "Down again", .keys = std::string(keys::kDown), .item = 2},
      {.what = "Esc still closes the menu, which opens on item 1", .keys = esc(), .item = 1},
      {.what = "and it answers", .keys = std::string(keys::kDown), .item = 2},
  };
  KorvatSession s(options());
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    s.send(step.keys);
    ASSERT_TRUE(s.waitForMenu(step.item)) << s.dump();
    ASSERT_TRUE(s.waitQuiet(milliseconds(100)));
    EXPECT_EQ(menuBarItem(s.screen()), step.item) << s.dump();
  }
  EXPECT_TRUE(s.running());
}

// Typed after each answer, an Alt key is a blank (character 0) that ends the
// number: the worked example's result and report, not what an Esc (clearing
// the line) and the key's own character would have made of it.
TEST_P(KorvatAltKey, AtAPromptACharacterZero) {
  const std::string altKeys[] = {alt('4'), alt('\x7f'), alt('\r'), alt('0'), alt('p')};
  KorvatSession s(options());
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  ASSERT_TRUE(startRun(s)) << s.dump();
  for (std::size_t i = 0; i < kPrompts.size(); ++i) {
    SCOPED_TRACE(kPrompts[i]);
    s.text(kExampleAnswers[i]);
    s.send(altKeys[i]);
    ASSERT_TRUE(stillAsking(s, kPrompts[i], std::string(kExampleAnswers[i]) + " ")) << s.dump();
    s.enter();
  }
  ASSERT_TRUE(s.waitFor(awaitingKey, kRunStep)) << s.dump();
  EXPECT_EQ(s.screen().rowText(22), screenRow(kExampleLine)) << s.dump();
  EXPECT_EQ(readFile(dir_.file("INT_DATA")), exampleReport(1));
}

// Alt+7 ends the wait and is gone: the next prompt starts empty.
TEST_P(KorvatAltKey, AtTheKeyWaitOneKeyDiscarded) {
  KorvatSession s(options());
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  ASSERT_TRUE(startRun(s)) << s.dump();
  ASSERT_TRUE(completeEntry(s)) << s.dump();
  s.send(alt('7'));
  ASSERT_TRUE(stillAsking(s, kPrompts[0], "")) << s.dump();
  s.text("0\r");
  ASSERT_TRUE(s.waitForText("DATA WRITTEN TO [INT_DATA]", kRunStep)) << s.dump();
  EXPECT_EQ(readFile(dir_.file("INT_DATA")), exampleReport(1));
}

INSTANTIATE_TEST_SUITE_P(Encodings, KorvatAltKey,
                         testing::Values(Encoding{"EscPrefix", false},
                                         Encoding{"KeyboardProtocol", true}),
                         [](const testing::TestParamInfo<Encoding>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace korvat::e2e
