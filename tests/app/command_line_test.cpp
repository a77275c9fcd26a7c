// The command line read from the option table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace korvat {
namespace {

using Action = CommandLine::Action;

// Gives argument lists to parseCommandLine and checks the decision it returns. One table covers
// the action and the complaint, a second the batch and check settings of lines that are to run,
// and the last test holds the usage text against kOptionTable. The arguments are given without a
// program name, and views are enough because they point at string literals.
struct LineCase {
  const char* name;
  std::vector<std::string_view> args;
  Action action;
  std::string complaint;  // for Refuse
};

class CommandLineCases : public ::testing::TestWithParam<LineCase> {};

// The complaint is compared for the other actions too, where it must be empty.
TEST_P(CommandLineCases, DecidesWhatToDo) {
  const LineCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.args);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.complaint, c.complaint);
}

// The ending shared by the complaints in the table, kept apart so that a row shows only what
// differs.
const std::string kSeeHelp = "; see 'korvat --help'";

// Words are taken from left to right and the first that decides wins: --help before --bogus gives
// help, -x before --help is refused. After "--" a word is no longer an option, so "-b" there is a
// stray argument. In quoted words control characters become escapes and bad UTF-8 becomes hex,
// byte by byte, while "(" after a broken \xc3 stays. \xc2\x9b is well-formed but encodes a control
// character, so it is escaped too. In "-c\x1b" the c is accepted and the complaint names just the
// byte after it.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineCases,
    ::testing::Values(
        LineCase{"nothing", {}, Action::Run, ""}, LineCase{"help", {"--help"}, Action::Help, ""},
        LineCase{"h", {"-h"}, Action::Help, ""},
        LineCase{"version", {"--version"}, Action::Version, ""},
        LineCase{"V", {"-V"}, Action::Version, ""},
        LineCase{"help_first_wins", {"--help", "--bogus"}, Action::Help, ""},
        LineCase{"unknown_long",
                 {"--bogus"},
                 Action::Refuse,
                 "korvat: unknown option '--bogus'" + kSeeHelp},
        LineCase{"unknown_short", {"-x"}, Action::Refuse, "korvat: unknown option '-x'" + kSeeHelp},
        LineCase{"unknown_before_help",
                 {"-x", "--help"},
                 Action::Refuse,
                 "korvat: unknown option '-x'" + kSeeHelp},
        LineCase{"lowercase_v", {"-v"}, Action::Refuse, "korvat: unknown option '-v'" + kSeeHelp},
        LineCase{"prefix_not_taken",
                 {"--vers"},
                 Action::Refuse,
                 "korvat: unknown option '--vers'" + kSeeHelp},
        LineCase{"double_dash_alone", {"--"}, Action::Run, ""},
        LineCase{"word_after_double_dash_without_batch",
                 {"--", "-b"},
                 Action::Refuse,
                 "korvat: unexpected argument '-b'" + kSeeHelp},
        LineCase{"second_file_after_double_dash",
                 {"-b", "a", "--", "b"},
                 Action::Refuse,
                 "korvat: unexpected argument 'b'" + kSeeHelp},
        LineCase{"two_files_after_double_dash",
                 {"-b", "--", "a", "b"},
                 Action::Refuse,
                 "korvat: unexpected argument 'b'" + kSeeHelp},
        // Quoted arguments cannot drive the terminal.
        LineCase{"escape_sequence",
                 {"--\x1b[2J\x1b]0;x\x07"},
                 Action::Refuse,
                 "korvat: unknown option '--\\033[2J\\033]0;x\\007'" + kSeeHelp},
        LineCase{"line_feed_tab_cr_backslash_del",
                 {"a\nb\tc\rd\\e\x7f"},
                 Action::Refuse,
                 "korvat: unexpected argument 'a\\nb\\tc\\rd\\\\e\\177'" + kSeeHelp},
        LineCase{"invalid_and_c1_bytes",
                 {"\xff\xc3(\xc2\x9b\xe0\x80\xaf\xed\xa0\x80"},
                 Action::Refuse,
                 "korvat: unexpected argument "
                 "'\\xff\\xc3(\\xc2\\x9b\\xe0\\x80\\xaf\\xed\\xa0\\x80'" +
                     kSeeHelp},
        LineCase{"utf8_kept",
                 {"r\xc3\xa9sum\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
                 Action::Refuse,
                 "korvat: unexpected argument 'r\xc3\xa9sum\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80'" +
                     kSeeHelp},
        LineCase{"short_control",
                 {"-c\x1b"},
                 Action::Refuse,
                 "korvat: unknown option '-\\033'" + kSeeHelp},
        LineCase{"value_for_a_flag",
                 {"--help=yes"},
                 Action::Refuse,
                 "korvat: option 'help' takes no value" + kSeeHelp},
        LineCase{"stray",
                 {"INT_DATA"},
                 Action::Refuse,
                 "korvat: unexpected argument 'INT_DATA'" + kSeeHelp},
        LineCase{"lone_dash", {"-"}, Action::Refuse, "korvat: unexpected argument '-'" + kSeeHelp},
        LineCase{"empty_word", {""}, Action::Refuse, "korvat: unexpected argument ''" + kSeeHelp}),
    [](const ::testing::TestParamInfo<LineCase>& lineCase) {
      // GoogleTest accepts only letters, digits and underscores in a test name, which is why the
      // case names use no spaces or dashes.
      return std::string(lineCase.param.name);
    });

// Arguments that must lead to a run, with the settings they give.
struct RunCase {
  const char* name;
  std::vector<std::string_view> args;
  bool batch;
  // "-" when no file is named, even without batch, as in check_alone; an empty text only when
  // "--batch=" gives one.
  std::string batchFile;
  bool check;
};

class RunOptions : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunOptions, AreRead) {
  const RunCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.args);
  // Stops here on a refusal and prints the complaint, since the settings of a refused line would
  // only add confusing failures.
  ASSERT_EQ(line.action, Action::Run) << line.complaint;
  EXPECT_EQ(line.batch, c.batch);
  EXPECT_EQ(line.batchFile, c.batchFile);
  EXPECT_EQ(line.check, c.check);
}

// The file after batch is optional, so the next word is taken only if it is not an option:
// "--batch --check" leaves "-" and turns the check on. A lone "-" does count as a file. Short
// forms can be joined, and "-bc" means both options, not a file named c. After "--" even
// "-answers.txt" or "--help" is the file of the batch option before it. With two -b the later file
// stands.
INSTANTIATE_TEST_SUITE_P(
    Words, RunOptions,
    ::testing::Values(
        RunCase{"batch_file", {"--batch", "answers.txt"}, true, "answers.txt", false},
        RunCase{"batch_alone", {"--batch"}, true, "-", false},
        RunCase{"batch_dash", {"-b", "-"}, true, "-", false},
        RunCase{"batch_equals", {"--batch=a b"}, true, "a b", false},
        RunCase{"batch_equals_empty", {"--batch="}, true, "", false},
        RunCase{"batch_then_check", {"--batch", "--check"}, true, "-", true},
        RunCase{"check_then_batch", {"-c", "-b", "in"}, true, "in", true},
        RunCase{"bundled", {"-cb", "in"}, true, "in", true},
        RunCase{"bundled_batch_first", {"-bc"}, true, "-", true},
        RunCase{"check_alone", {"--check"}, false, "-", true},
        RunCase{"last_batch_wins", {"-b", "a", "-b", "b"}, true, "b", false},
        RunCase{
            "file_after_double_dash", {"-b", "--", "-answers.txt"}, true, "-answers.txt", false},
        RunCase{"dash_after_double_dash", {"--batch", "--", "-"}, true, "-", false},
        RunCase{"options_then_double_dash", {"-cb", "in", "--"}, true, "in", true},
        RunCase{"long_file_after_double_dash",
                {"-c", "--batch", "--", "--help"},
                true,
                "--help",
                true}),
    [](const ::testing::TestParamInfo<RunCase>& runCase) {
      return std::string(runCase.param.name);
    });

// Without a second -b in front of it, "b" does not replace "a" but is refused.
TEST(CommandLine, ASecondFileIsAStrayArgument) {
  const CommandLine line = parseCommandLine(std::vector<std::string_view>{"-b", "a", "b"});
  EXPECT_EQ(line.action, Action::Refuse);
  EXPECT_EQ(line.complaint, "korvat: unexpected argument 'b'; see 'korvat --help'");
}

TEST(Usage, NamesEveryOptionWithAnExampleAndFitsTheScreen) {
  const std::string text = usageText();
  // Goes through the option table itself, so an option added there without its line in the usage
  // text fails here.
  for (const Option& option : kOptionTable) {
    // Looks for both forms side by side, as in "-b, --batch", so a form mentioned elsewhere in the
    // text is not enough.
    EXPECT_NE(
        text.find("-" + std::string(1, option.shortForm) + ", --" + std::string(option.longForm)),
        std::string::npos)
        << option.longForm;
    EXPECT_NE(text.find("example: " + std::string(option.example)), std::string::npos)
        << option.longForm;
  }
  for (const char* needed : {"INT_DATA", "man korvat", "Keys:"})
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
  // Walks the text line by line; start is the first character of the line being measured.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // This must stop the test: with no new line found, end + 1 would wrap round to 0 and the loop
    // would begin again without end.
    ASSERT_NE(end, std::string::npos) << "the text ends with a new line";
    // The length is without the new line and in bytes, which equals columns as long as the text is
    // plain ASCII.
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace korvat
