// The options that answer at once: help, version and a refusal, without a
// terminal and in one that they leave alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/korvat_session.h"
#include "support/piped_run.h"
#include "support/termios_diff.h"

namespace korvat::e2e {
namespace {

// One command line and all it must produce. Both streams are compared whole, so an empty out or
// err means that nothing may be written there.
struct Answer {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Answer.
void PrintTo(const Answer& c, std::ostream* out) { *out << c.name; }

// The help text is taken from usageText() itself, so these cases check that it is printed whole,
// not how it is worded.
std::vector<Answer> answers() {
  const std::string seeHelp = "; see 'korvat --help'\n";
  return {
      {"Help", {"--help"}, 0, usageText(), ""},
      {"HelpShort", {"-h"}, 0, usageText(), ""},
      {"Version", {"--version"}, 0, "korvat 1.0\n", ""},
      {"VersionShort", {"-V"}, 0, "korvat 1.0\n", ""},
      {"UnknownOption", {"--colour"}, 2, "", "korvat: unknown option '--colour'" + seeHelp},
      {"StrayArgument", {"INT_DATA"}, 2, "", "korvat: unexpected argument 'INT_DATA'" + seeHelp},
  };
}

// A terminal in its usual output mode sends CR before each NL, so "a\n" is read back as "a\r\n".
std::string withCrLf(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

class KorvatAnswers : public testing::TestWithParam<Answer> {};

TEST_P(KorvatAnswers, WithoutATerminal) {
  const Answer& c = GetParam();
  TempDir dir;
  std::vector<std::string> argv = {KORVAT_BINARY};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  PipedRun run;
  run.argv = argv;
  run.cwd = dir.path();
  const PipedResult r = runPiped(run);
  EXPECT_EQ(r.exit.text(), "exit " + std::to_string(c.status));
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  // A run creates INT_DATA in its working directory, here the fresh dir.
  EXPECT_FALSE(readFile(dir.file("INT_DATA"))) << "no run was started";
}

// In a terminal they print and end: no setting changed, no screen switched.
TEST_P(KorvatAnswers, InATerminalLeaveItAlone) {
  const Answer& c = GetParam();
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.argv.insert(options.argv.end(), c.args.begin(), c.args.end());
  PtySession s(options);
  ASSERT_EQ(s.waitExit(kLong).text(), "exit " + std::to_string(c.status)) << s.dump();
  // Both streams reach the one terminal. Each case leaves one of them empty, so the order of the
  // sum does not matter, and a single escape sequence would break the match.
  EXPECT_EQ(s.rawOutput(), withCrLf(c.out + c.err));
  EXPECT_EQ(leftBehind(s), "");
  EXPECT_EQ(termiosDiff(s.termiosBefore(), s.termiosNow()), "");
}

// Standard output a full device: status 1 and why, not silence.
TEST(KorvatAnswersIntoAFullDevice, SayWhy) {
  const struct {
    const char* option;
    std::string err;
  } cases[] = {
      {"--help",
       "korvat: cannot write the help text to standard output: No space left on device\n"},
      {"--version",
       "korvat: cannot write the version line to standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    TempDir dir;
    PipedRun run;
    // The operand after the command string becomes $0, so the path needs no quoting of its own.
    // With exec the shell is replaced, and the status is korvat's. Only standard output is
    // redirected, which leaves standard error to be captured.
    run.argv = {"/bin/sh", "-c", std::string("exec \"$0\" ") + c.option + " > /dev/full",
                KORVAT_BINARY};
    run.cwd = dir.path();
    const PipedResult r = runPiped(run);
    EXPECT_EQ(r.exit.text(), "exit 1");
    EXPECT_EQ(r.err, c.err);
  }
}

INSTANTIATE_TEST_SUITE_P(Options, KorvatAnswers, testing::ValuesIn(answers()),
                         [](const testing::TestParamInfo<Answer>& answer) {
                           // gtest accepts only letters, digits and underscores here, and each
                           // name must be unique.
                           return std::string(answer.param.name);
                         });

}  // namespace
}  // namespace korvat::e2e
