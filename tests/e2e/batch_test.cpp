// korvat --batch from pipes and files, the same report as the keyboard gives,
// and --check on the run's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/interpolation_steps.h"
#include "support/korvat_session.h"
#include "support/piped_run.h"
#include "support/termios_diff.h"

namespace korvat::e2e {
namespace {

// Runs korvat in batch mode from a pipe, a named file, redirected standard input and a terminal,
// and compares its output, its complaints and INT_DATA with exact text. A table covers the piped
// cases; separate tests cover what needs a terminal or a second run. One test gives the same turns
// to the keyboard and to a batch run and expects identical reports. The --check tests read the
// extra line from the screen's row 24 or from standard output.
const std::string kTypical = "20\n30\n2.086\n2.042\n25\n";
// Standard output ends its lines with a bare newline, while entries in the report end with a
// carriage return and a newline.
const std::string kHeader = "   DF        T_VAL\n";
const std::string kLine(kExampleLine);
// The straight line from 2.086 at 20 to 2.042 at 30 gives 2.064 at 25, and 2.064 - 2.0595 =
// 0.0045. The two-tail area is twice 0.025.
const std::string kCheck = "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = +0.0045";

struct BatchCase {
  const char* name;
  std::vector<std::string> args;  // after the program's name
  std::string input;              // on a pipe, or in answers.txt when the args name it
  bool intDataIsADirectory;
  int status;
  std::string out;
  std::string err;
  std::string report;  // "" : none was made
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

std::vector<BatchCase> batchCases() {
  const std::string report = std::string(kReportHeader) + kLine + "\r\n";
  const std::string equalDfs = "20\n20\n2.086\n2.042\n25\n";
  return {
      {"StandardInput",
       {"--batch"},
       equalDfs + kTypical + "0\n9\n",
       false,
       0,
       kHeader + kLine + "\n",
       "korvat: line 5: CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF\n"
       "korvat: line 12: the run has ended; the rest of the input is ignored\n",
       report},
      {"DashIsStandardInput", {"-b", "-"}, kTypical, false, 0, kHeader + kLine + "\n", "", report},
      {"FileWithCheck",
       {"--check", "--batch", "answers.txt"},
       kTypical,
       false,
       0,
       kHeader + kLine + "\n" + kCheck + "\n",
       "",
       report},
      {"EndsInsideAnEntry",
       {"-b"},
       kTypical + "20\n",
       false,
       1,
       kHeader + kLine + "\n",
       "korvat: line 6: the input ends in the middle of entry 2\n",
       report},
      {"MissingFile",
       {"--batch", "missing.txt"},
       "",
       false,
       1,
       "",
       "korvat: cannot read 'missing.txt': No such file or directory\n",
       ""},
      {"ReportIsADirectory",
       {"--batch"},
       kTypical,
       true,
       75,
       "",
       "Error 75  at pgm-ctr: 1010 \nkorvat: INT_DATA is a directory\n",
       ""},
  };
}

class KorvatBatch : public testing::TestWithParam<BatchCase> {};

TEST_P(KorvatBatch, RunsWithoutATerminal) {
  const BatchCase& c = GetParam();
  TempDir dir;
  if (c.intDataIsADirectory) std::filesystem::create_directory(dir.file("INT_DATA"));
  PipedRun run;
  run.argv = {KORVAT_BINARY};
  run.argv.insert(run.argv.end(), c.args.begin(), c.args.end());
  run.cwd = dir.path();
  // The last argument decides where the input goes, so args must not be empty. MissingFile names a
  // file that is not created here.
  if (c.args.back() == "answers.txt") writeFile(dir.file("answers.txt"), c.input);
  else run.input = c.input;
  const PipedResult r = runPiped(run);
  EXPECT_EQ(r.exit.text(), "exit " + std::to_string(c.status));
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  // When INT_DATA is the directory made above there is no report text to compare.
  if (!c.intDataIsADirectory) {
    const auto report = readFile(dir.file("INT_DATA"));
    if (c.report.empty()) {
      EXPECT_FALSE(report) << "nothing is made when the input cannot be read";
    } else {
      EXPECT_EQ(report, c.report);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, KorvatBatch, testing::ValuesIn(batchCases()),
                         [](const testing::TestParamInfo<BatchCase>& batchCase) {
                           return std::string(batchCase.param.name);
                         });

// Standard input redirected from a file, as `korvat --batch < answers.txt` does.
TEST(KorvatBatchRedirected, ReadsAFileOnStandardInput) {
  TempDir dir;
  writeFile(dir.file("answers.txt"), kTypical + kTypical + "0\n");
  PipedRun run;
  run.argv = {KORVAT_BINARY, "--batch"};
  run.cwd = dir.path();
  run.stdinFile = dir.file("answers.txt");
  const PipedResult r = runPiped(run);
  EXPECT_EQ(r.exit.text(), "exit 0");
  // The header comes once, however many entries follow.
  EXPECT_EQ(r.out, kHeader + kLine + "\n" + kLine + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(2));
}

// Started from a terminal it still leaves it alone: no setting, no screen.
TEST(KorvatBatchInATerminal, LeavesTheTerminalAlone) {
  TempDir dir;
  writeFile(dir.file("answers.txt"), kTypical);
  PtySession::Options options = KorvatSession::options(dir);
  options.argv = {KORVAT_BINARY, "--batch", "answers.txt"};
  // A plain PtySession, since batch mode shows no menu to wait for.
  PtySession s(options);
  ASSERT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  // The terminal turns each newline into a carriage return and a newline. Comparing the raw bytes
  // also rules out any escape sequence.
  EXPECT_EQ(s.rawOutput(), "   DF        T_VAL\r\n" + kLine + "\r\n");
  EXPECT_EQ(termiosDiff(s.termiosBefore(), s.termiosNow()), "");
  EXPECT_EQ(leftBehind(s), "");
}

// Answers with every kind of turn a run takes; each entry's answers, then the
// key its result or refusal waits for at the keyboard.
const std::vector<std::vector<std::string>> kTurns = {
    {"20", "30", "2.086", "2.042", "25"},
    {"20", "20", "2", "2", "25"},                  // refused, asked again
    {"5", "1E39", "10", "4.032", "3.169", "7.5"},  // a number asked again
    {"1", "2", "3", "3", "12345.5"},               // the field overflows
    {"&H14", "3E1", "2.086", "2.042", "-40"},
    {"0"}};

// Some prompt waits on row 24 with nothing typed yet.
bool atAPrompt(const VirtualTerminal& t) {
  // The row's text counts from 0 and screen columns from 1, and a blank follows the question mark.
  // A mark at index 9 stands in column 10, so the cursor belongs in column 12, which is the index
  // plus 3. Once something is typed the mark is no longer the last character and the test fails.
  const std::string row = t.rowText(24);
  const std::size_t end = row.find_last_not_of(' ');
  return end != std::string::npos && row[end] == '?' &&
         t.cursorPos() == ScreenPos{24, static_cast<int>(end) + 3};
}

// Types the turns at the prompts and waits for each prompt and key wait.
bool typeTurns(PtySession& s) {
  for (const auto& entry : kTurns) {
    for (const std::string& answer : entry) {
      if (!s.waitFor(atAPrompt, kRunStep)) return false;
      s.text(answer + "\r");
    }
    // The lone 0 ends the run, so no key wait follows it and the menu comes next.
    if (entry.size() == 1) return true;
    // A refused entry waits for a key just as a result does.
    if (!s.waitFor(awaitingKey, kRunStep)) return false;
    s.text(" ");
  }
  return true;
}

TEST(KorvatBatchAndKeyboard, WriteTheSameReport) {
  TempDir typedDir;
  KorvatSession s(typedDir);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.enter();
  ASSERT_TRUE(typeTurns(s)) << s.dump();
  // The menu's return shows the run is over, so the report is complete when it is read.
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  const auto typed = readFile(typedDir.file("INT_DATA"));
  ASSERT_TRUE(typed);

  TempDir batchDir;
  PipedRun run;
  run.argv = {KORVAT_BINARY, "--batch"};
  run.cwd = batchDir.path();
  // The same answers without the key strikes, which batch mode does not wait for; a blank sent
  // here would be taken as input.
  for (const auto& entry : kTurns)
    for (const std::string& answer : entry) run.input += answer + "\n";
  const PipedResult r = runPiped(run);
  EXPECT_EQ(r.exit.text(), "exit 0") << r.err;
  EXPECT_EQ(readFile(batchDir.file("INT_DATA")), typed);
  EXPECT_EQ(typed->substr(0, kReportHeader.size()), kReportHeader);
  // The header and four entries. The entry with equal degrees of freedom adds no line, and the
  // number asked again does not add a second one.
  EXPECT_EQ(std::count(typed->begin(), typed->end(), '\n'), 5) << *typed;
}

TEST(KorvatCheck, ShowsTheExactTUnderTheResultUntilTheNextEntry) {
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.argv.emplace_back("--check");
  PtySession s(options);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  ASSERT_TRUE(startRun(s)) << s.dump();
  ASSERT_TRUE(answerPrompts(s, 5)) << s.dump();
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return t.rowText(24) == screenRow(kCheck); },
                        kRunStep))
      << s.dump();
  EXPECT_EQ(s.screen().rowText(22), screenRow(kExampleLine));
  EXPECT_EQ(s.screen().rowText(23), screenRow("STRIKE ANY KEY TO CONTINUE..."));
  // In the console's colours: black on light grey (a blank's foreground is not seen).
  for (int col = 1; col <= 80; ++col) {
    const ScreenCell cell = s.screen().cell(24, col);
    // The text is 69 characters of plain ASCII, so bytes and columns agree: columns 1 to 69 are
    // checked for both colours, 70 to 80 for the background alone.
    if (col <= static_cast<int>(kCheck.size())) {
      ASSERT_EQ(cell.fg, kBlack) << col;
    }
    ASSERT_EQ(cell.bg, kLightGrey) << col;
  }
  ASSERT_TRUE(nextEntry(s)) << s.dump();
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(s.screen().rowText(row).find("EXACT"), std::string::npos) << row << s.dump();
  // The exact T is for the screen; the report is the same as without --check.
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(1));
}

// Long figures stand whole in row 24: the two-tail area gives way instead.
TEST(KorvatCheck, LongFiguresFitTheCheckRowWhole) {
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.argv.emplace_back("--check");
  PtySession s(options);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  ASSERT_TRUE(startRun(s)) << s.dump();
  // Degrees of freedom 1 and 72 with T 1 and 0.6, asked at 0.001. The line gives about 1.0056,
  // nothing beside an exact T near 1E+278, so the difference prints as that T with its sign
  // turned.
  const std::array<std::string_view, 5> answers = {"1", "72", "1.", ".6", "1e-3"};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    ASSERT_TRUE(
        s.waitFor([&](const VirtualTerminal& t) { return asking(t, kPrompts[i]); }, kRunStep))
        << s.dump();
    s.text(std::string(answers[i]) + "\r");
  }
  // This text is 63 characters. The two-tail part, with 0.5246, would add 19 and make 82, too many
  // for a row of 80.
  const std::string check = "EXACT T 2.3926E+278 AT TAIL 0.2623; LINE - EXACT = -2.3926E+278";
  EXPECT_TRUE(s.waitFor([&](const VirtualTerminal& t) { return t.rowText(24) == screenRow(check); },
                        kRunStep))
      << s.dump();
}

// --check's Student's t is compiled in: the static program loads no library.
TEST(KorvatStaticBinary, ChecksWithoutASharedLibrary) {
  if (!KORVAT_STATIC) GTEST_SKIP() << "a dynamically linked build";
  std::string dynamic;
  // Errors join the output, so a shell that finds no readelf leaves its message in the text shown
  // when the test is skipped.
  if (FILE* p = popen("readelf -d '" KORVAT_BINARY "' 2>&1", "r")) {
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, p)) dynamic.append(buffer, n);
    if (pclose(p) != 0) GTEST_SKIP() << "no readelf: " << dynamic;
  }
  // The dynamic section carries one NEEDED entry for each shared library the loader must bring in.
  EXPECT_EQ(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  PipedRun run;
  run.argv = {KORVAT_BINARY, "--check", "--batch"};
  TempDir dir;
  run.cwd = dir.path();
  run.input = kTypical;
  const PipedResult r = runPiped(run);
  EXPECT_EQ(r.exit.text(), "exit 0") << r.err;
  // Running it shows the check also works in the static build, where its line follows the result
  // on standard output.
  EXPECT_EQ(r.out, kHeader + kLine + "\n" + kCheck + "\n");
}

}  // namespace
}  // namespace korvat::e2e
