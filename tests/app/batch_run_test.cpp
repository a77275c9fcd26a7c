// The run without a terminal: lines in, the report's lines out, refusals and
// endings on standard error, and the report the console's run would write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch_run.h"
#include "app/interpolation_run.h"
#include "platform/memory/memory_files.h"
#include "platform/memory/memory_streams.h"
#include "support/machine_fixture.h"

namespace korvat {
namespace {

// Runs runBatch on input held in strings, with sinks for both outputs and a file system in memory,
// and compares the exit status, both texts and the contents of INT_DATA. Batch does this for the
// ordinary case; tests that need a failing source, sink or file set up the pieces themselves. The
// expected texts are put together from the constants here, the same header and result lines ending
// in LF on standard output and in CR LF in the report. The last test types the same answers at the
// console and expects an identical report.
const std::string kHeader = "   DF        T_VAL";
// Must stay below kHeader: constants of one source file that are set up at run time are
// initialized in the order they are written.
const std::string kReportHeader = kHeader + "\r\n";
const std::string kTypical = "20\n30\n2.086\n2.042\n25\n";

struct Batch {
  StringSource input;
  StringSink out;
  StringSink err;
  MemoryFileSystem files;
  // A value no test expects, replaced by the result of the run.
  int status = -1;

  // The run happens inside the constructor, when all the members it uses already exist, so a Batch
  // is finished and ready to be compared as soon as it is declared.
  explicit Batch(std::string text, bool check = false) : input(std::move(text)) {
    status = runBatch({input, "answers.txt", out, err}, files, check);
  }
  std::string report() { return files.contents["INT_DATA"]; }
};

struct BatchCase {
  const char* name;
  std::string input;
  int status;
  std::string out;  // after the header line
  std::string err;
  std::string report;  // after the header line
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchCases : public ::testing::TestWithParam<BatchCase> {};

// The header is added to both expectations here, so even a case with empty strings, such as
// EmptyInput, demands that the header was written to both places.
TEST_P(BatchCases, WritesWhatTheRunSays) {
  const BatchCase& c = GetParam();
  Batch b(c.input);
  EXPECT_EQ(b.status, c.status);
  EXPECT_EQ(b.out.text, kHeader + "\n" + c.out);
  EXPECT_EQ(b.err.text, c.err);
  EXPECT_EQ(b.report(), kReportHeader + c.report);
}

// 25 lies halfway between 20 and 30, so the value is halfway between 2.086 and 2.042, which is
// 2.064. The line end is left off because the two outputs differ in it.
const std::string kLine = "  25.000       2.064";

INSTANTIATE_TEST_SUITE_P(
    Inputs, BatchCases,
    ::testing::Values(
        BatchCase{"EndsAtZero", kTypical + "0\n", 0, kLine + "\n", "", kLine + "\r\n"},
        BatchCase{"EndsWithTheInput", kTypical, 0, kLine + "\n", "", kLine + "\r\n"},
        BatchCase{"EmptyInput", "", 0, "", "", ""},
        BatchCase{"CrLfAndNoLastLineEnd", "20\r\n30\r\n2.086\r\n2.042\r\n25", 0, kLine + "\n", "",
                  kLine + "\r\n"},
        BatchCase{"EmptyLineIsZero", kTypical + "\n" + kTypical, 0, kLine + "\n",
                  "korvat: line 7: the run has ended; the rest of the input is ignored\n",
                  kLine + "\r\n"},
        BatchCase{"TextWithoutDigitsIsZero", "abc\n", 0, "", "", ""},
        BatchCase{"NumberRules", "&H14\n3E1\n2.086D0\n2042E-3\n25abc\n", 0, kLine + "\n", "",
                  kLine + "\r\n"},
        BatchCase{"EqualDfsAskTheEntryAgain", "20\n20\n2.086\n2.042\n25\n" + kTypical, 0,
                  kLine + "\n", "korvat: line 5: CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF\n",
                  kLine + "\r\n"},
        BatchCase{"ResultOutOfRange", "1\n2\n-3E38\n3E38\n3\n" + kTypical, 0, kLine + "\n",
                  "korvat: line 5: RESULT OUT OF RANGE\n", kLine + "\r\n"},
        BatchCase{"NumberOutOfRangeAsksThePromptAgain", "20\n1E39\n30\n2.086\n2.042\n25\n", 0,
                  kLine + "\n", "korvat: line 2: NUMBER OUT OF RANGE\n", kLine + "\r\n"},
        BatchCase{"InputEndsInsideAnEntry", kTypical + "20\n30\n", 1, kLine + "\n",
                  "korvat: line 7: the input ends in the middle of entry 2\n", kLine + "\r\n"},
        BatchCase{"InputEndsAfterARefusal", "20\n20\n2\n2\n25\n", 0, "",
                  "korvat: line 5: CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF\n", ""},
        BatchCase{"InputAfterZeroIsIgnored", "0\n" + kTypical, 0, "",
                  "korvat: line 2: the run has ended; the rest of the input is ignored\n", ""},
        BatchCase{"WideFieldOverflows", "1\n2\n3\n3\n12345.5\n", 0, "%12345.5        3.000\n", "",
                  "%12345.5        3.000\r\n"}),
    [](const ::testing::TestParamInfo<BatchCase>& batchCase) {
      return std::string(batchCase.param.name);
    });

TEST(BatchRun, HundredEntriesEndTheRunAndTheRestIsIgnored) {
  std::string input;
  for (int i = 0; i < kEntriesPerRun; ++i) input += kTypical;
  Batch b(input + "0\n");
  EXPECT_EQ(b.status, 0);
  std::string report = kReportHeader;
  for (int i = 0; i < kEntriesPerRun; ++i) report += kLine + "\r\n";
  EXPECT_EQ(b.report(), report);
  EXPECT_EQ(b.err.text, "korvat: line 501: the run has ended; the rest of the input is ignored\n");
}

TEST(BatchRun, ALineLongerThanAPromptTakesEndsTheRun) {
  // Cut to 255 characters, this would read as a plausible 20 and the four answers after it would
  // complete a second entry. The single result expected below shows that the line is refused and
  // not shortened.
  const std::string longLine = std::string(253, ' ') + "20" + "0";  // 256 characters
  Batch b(kTypical + longLine + "\n30\n2.086\n2.042\n25\n");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err.text, "korvat: line 6: longer than 255 characters; the run ends there\n");
  EXPECT_EQ(b.report(), kReportHeader + kLine + "\r\n");
  EXPECT_EQ(b.out.text, kHeader + "\n" + kLine + "\n");
}

// The status is the error number itself. The refusal text is set in both cases but is expected on
// standard error only when the open fails.
TEST(BatchRun, ReportFailureIsTheRunTimeErrorReport) {
  const struct {
    const char* name;
    bool failOpen;
    std::string err;
    int status;
  } cases[] = {
      {"directory", true, "Error 75  at pgm-ctr: 1010 \nkorvat: INT_DATA is a directory\n", 75},
      {"disk full at an entry", false, "Error 61  at pgm-ctr: 1140 \n", 61}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringSource input(kTypical);
    StringSink out;
    StringSink err;
    MemoryFileSystem files;
    // The header takes 18 characters and CR LF, 20 bytes in all; the entry needs 22 more, so a
    // capacity of 25 fails at the entry and not before.
    if (c.failOpen) files.openError["INT_DATA"] = 75;
    else files.capacity["INT_DATA"] = 25;  // the header fits, the entry does not
    files.refusal["INT_DATA"] = "INT_DATA is a directory";
    EXPECT_EQ(runBatch({input, "-", out, err}, files, false), c.status);
    EXPECT_EQ(err.text, c.err);
  }
}

// The second entry is left half answered, but the message must name the read error and not an
// input that ends in the middle of an entry.
TEST(BatchRun, ReadFailureIsNamedAndKeepsTheCompletedEntries) {
  StringSource input(kTypical + "20\n");
  input.failWith = "Input/output error";
  StringSink out;
  StringSink err;
  MemoryFileSystem files;
  EXPECT_EQ(runBatch({input, "answers.txt", out, err}, files, false), 1);
  EXPECT_EQ(err.text, "korvat: cannot read answers.txt: Input/output error\n");
  EXPECT_EQ(files.contents["INT_DATA"], kReportHeader + kLine + "\r\n");
}

// Standard output that takes so many bytes and then refuses, as a pipe whose
// reader has gone does.
class CappedSink : public ByteSink {
 public:
  explicit CappedSink(std::size_t room) : room_(room) {}
  std::string text;
  int refused = 0;

  bool write(std::string_view bytes) override {
    // All or nothing: a write that does not fit leaves the text untouched, so no part of a result
    // can show up in it.
    if (text.size() + bytes.size() > room_) {
      ++refused;
      return false;
    }
    text.append(bytes);
    return true;
  }

 private:
  std::size_t room_;
};

TEST(BatchRun, RefusedStandardOutputStillFinishesTheReport) {
  const struct {
    const char* name;
    std::string input;
    int status;
    std::string err;
  } cases[] = {
      {"after the header", kTypical + kTypical, 1,
       "korvat: cannot write the results to standard output\n"},
      {"and the input ends in an entry", kTypical + kTypical + "20\n", 1,
       "korvat: line 11: the input ends in the middle of entry 3\n"
       "korvat: cannot write the results to standard output\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringSource input(c.input);
    // Header and LF take 19 bytes, which leaves 5, while a result line with its LF needs 21. The
    // first write of results is therefore the one refused.
    CappedSink out(kHeader.size() + 1 + 5);  // the header and part of a line
    StringSink err;
    MemoryFileSystem files;
    EXPECT_EQ(runBatch({input, "-", out, err}, files, false), c.status);
    EXPECT_EQ(err.text, c.err);
    EXPECT_EQ(out.text, kHeader + "\n");
    EXPECT_EQ(out.refused, 1) << "nothing more is tried after a refusal";
    // Both entries must be in the report, although neither result reached standard output.
    std::string report = kReportHeader;
    for (int entry = 0; entry < 2; ++entry) report += kLine + "\r\n";
    EXPECT_EQ(files.contents["INT_DATA"], report);
  }
}

// The run-time error decides the status: 61 stays, where a refused output on its own gives 1. Its
// message also comes first.
TEST(BatchRun, RefusedStandardOutputIsSaidAfterARunTimeError) {
  StringSource input(kTypical);
  StringSink out;
  StringSink err;
  out.refuse = true;
  MemoryFileSystem files;
  files.capacity["INT_DATA"] = 25;
  EXPECT_EQ(runBatch({input, "-", out, err}, files, false), 61);
  EXPECT_EQ(err.text,
            "Error 61  at pgm-ctr: 1140 \nkorvat: cannot write the results to standard output\n");
}

TEST(BatchRun, CheckLinesStandUnderTheResultAndLeaveTheReportAlone) {
  Batch plain(kTypical + "5\n10\n4.032\n3.169\n7.5\n");
  Batch checked(kTypical + "5\n10\n4.032\n3.169\n7.5\n", true);
  EXPECT_EQ(checked.out.text,
            kHeader + "\n" + kLine + "\n" +
                "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = +0.0045\n" +
                "   7.500       3.601\n" +
                "EXACT T 3.4214 AT TAIL 0.005 (TWO TAILS 0.01); LINE - EXACT = +0.1791\n");
  EXPECT_EQ(checked.report(), plain.report());
  EXPECT_EQ(checked.status, 0);
}

// Each answer whose text goes on past its number is named between the result
// and the rows' line; what was read, the result and the report stay as they are.
TEST(BatchRun, CheckNamesEachMisreadAnswer) {
  // "2.O42" has a letter O and "2,042" a comma, so both are read as 2 and the result is halfway
  // between 2.086 and 2, which is 2.043. "30x" still gives the intended 30 but is named all the
  // same.
  const std::string answers = "20\n30x\n2.086\n2.O42\n25\n20\n30\n2.086\n2,042\n25\n";
  Batch plain(answers);
  Batch checked(answers, true);
  const std::string rows =
      "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = -0.0165\n";
  EXPECT_EQ(checked.out.text,
            kHeader + "\n" + "  25.000       2.043\n" + "WARNING: \"30x\" WAS READ AS 30\n" +
                "WARNING: \"2.O42\" WAS READ AS 2\n" + rows + "  25.000       2.043\n" +
                "WARNING: \"2,042\" WAS READ AS 2\n" + rows);
  // Without the check the same misread answers pass with no word about them.
  EXPECT_EQ(plain.out.text, kHeader + "\n" + "  25.000       2.043\n" + "  25.000       2.043\n");
  EXPECT_EQ(checked.report(), plain.report());
  EXPECT_EQ(checked.err.text, "");
}

// Standard output gathered: a whole run in two writes, yet each result out
// before the run waits for more input, and said in order with standard error
// where the two meet.
TEST(BatchRun, ResultsGoOutInFewWritesInTheOrderSaid) {
  std::string run;
  for (int i = 0; i < 100; ++i) run += kTypical;
  Batch whole(run);
  EXPECT_EQ(whole.out.writes, 2);  // the header before the input is read, then the rest
  EXPECT_EQ(whole.status, 0);

  // Typed as they come: the input in pieces, one of them a line cut in two.
  StringSource typed;
  typed.pieces = {kTypical, "2", "0\n20\n2\n2\n2\n", kTypical};
  StringSink both;
  MemoryFileSystem files;
  // Stands between the run and its source and notes, before each read, what has been put out so
  // far. readReady is passed on without a note, so the list holds the calls of read alone.
  struct Watched : ByteSource {
    StringSource& source;
    StringSink& seen;
    std::vector<std::string> beforeEachRead;
    Watched(StringSource& s, StringSink& out) : source(s), seen(out) {}
    ReadOutcome read(std::string& to) override {
      beforeEachRead.push_back(seen.text);
      return source.read(to);
    }
    ReadOutcome readReady(std::string& to) override { return source.readReady(to); }
    std::string failure() const override { return source.failure(); }
  } watched(typed, both);
  // One sink serves as both outputs, so its text shows the order in which results and refusals
  // were written.
  EXPECT_EQ(runBatch({watched, "-", both, both}, files, false), 0);
  const std::string first = kHeader + "\n" + kLine + "\n";
  const std::string refused = "korvat: line 10: CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF\n";
  // Four pieces and the read that finds the end make five. A different count has to stop the test
  // here, because the lines below index into the list.
  ASSERT_EQ(watched.beforeEachRead.size(), 5u);
  EXPECT_EQ(watched.beforeEachRead[1], first);
  EXPECT_EQ(watched.beforeEachRead[2], first);
  EXPECT_EQ(watched.beforeEachRead[3], first + refused);
  EXPECT_EQ(both.text, first + refused + kLine + "\n");
}

// The same answers typed at the console's prompts, with the key that each
// result or refusal waits for.
TEST(BatchRun, WritesTheReportTheConsoleRunWrites) {
  const std::vector<std::vector<std::string>> entries = {
      {"20", "20", "2", "2", "25"},                  // refused: equal DFs
      {"1", "2", "-3E38", "3E38", "3"},              // refused: result out of range
      {"20", "1E39", "30", "2.086", "2.042", "25"},  // a number asked again
      {"&HFFFF", "1", "3", "3", "-12345.5"},         // -1 to 1; a field overflows
      {"0"}};
  // The same answers in two forms: each ends in LF for the batch input and in CR, the Enter key,
  // for the console.
  std::string lines;
  std::string keys;
  for (const auto& entry : entries) {
    for (const std::string& answer : entry) {
      lines += answer + "\n";
      keys += answer + "\r";
    }
    keys += "k";
  }
  Batch b(lines);
  testing::MachineFixture m;
  // All keys are queued before the run starts, as the test gets no chance to type while
  // runOnConsole is working.
  m.terminal.type(keys);
  InterpolationData data;
  runOnConsole(m.console, data);
  EXPECT_EQ(b.report(), m.files.contents["INT_DATA"]);
  // Pins the text itself, so that two runs wrong in the same way do not pass. The two refused
  // entries leave nothing. &HFFFF is -1, and with both T values 3 the result is 3 at whatever DF;
  // -12345.5 is too wide for its field and gets the % in front.
  EXPECT_EQ(b.report(), kReportHeader + kLine + "\r\n" + "%-12345.5        3.000\r\n");
}

}  // namespace
}  // namespace korvat
