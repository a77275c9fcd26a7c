// Input split into answer lines, however the reads cut it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/answer_lines.h"
#include "platform/memory/memory_streams.h"

namespace korvat {
namespace {

// Feeds AnswerLines from a StringSource that hands over one piece per read, then checks the lines
// that come back and what the reader reports about itself. The parameterized cases go through
// allLines, which drains a source until next() gives nothing. The other tests hold an AnswerLines
// of their own, because lineNumber(), more(), tooLong() and failed() have to be asked of the
// reader between calls of next() or after the last one.
std::vector<std::string> allLines(StringSource& source) {
  AnswerLines lines(source);
  std::vector<std::string> got;
  while (const auto line = lines.next()) got.push_back(*line);
  return got;
}

struct SplitCase {
  const char* name;
  // Where the cut falls is part of the case: "20\r" then "\n30" must give the same two lines as an
  // uncut "20\r\n30", with no empty line for the LF that opens the second read.
  std::vector<std::string> pieces;  // one read each
  std::vector<std::string> lines;
};

// googletest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class AnswerLineSplits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AnswerLineSplits, GiveTheLines) {
  StringSource source;
  source.pieces.assign(GetParam().pieces.begin(), GetParam().pieces.end());
  EXPECT_EQ(allLines(source), GetParam().lines);
}

// NulKept passes explicit lengths, since a string built from the bare literal would stop at the
// NUL, and it splits the literal because "\05" would be read as one octal escape. The lambda turns
// each name into part of the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pieces, AnswerLineSplits,
    ::testing::Values(SplitCase{"Lf", {"20\n30\n"}, {"20", "30"}},
                      SplitCase{"CrLf", {"20\r\n30\r\n"}, {"20", "30"}},
                      SplitCase{"CrLfCutBetweenReads", {"20\r", "\n30"}, {"20", "30"}},
                      SplitCase{"LoneCrEndsTheLine", {"2\r0\n"}, {"2", "0"}},
                      SplitCase{"CrOnly", {"20\r", "30\r"}, {"20", "30"}},
                      SplitCase{"CrLfThenCr", {"1\r\n\r2"}, {"1", "", "2"}},
                      SplitCase{"LastLineWithoutLf", {"20\n3", "0"}, {"20", "30"}},
                      SplitCase{"EmptyLines", {"\n\r\n\n"}, {"", "", ""}},
                      SplitCase{"Nothing", {""}, {}},
                      SplitCase{"NulKept",
                                {std::string("2\0"
                                             "5\n",
                                             4)},
                                {std::string("2\0"
                                             "5",
                                             3)}}),
    [](const ::testing::TestParamInfo<SplitCase>& split) { return std::string(split.param.name); });

struct LongCase {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::string> lines;  // before the end
  bool tooLong;
  int lineNumber;  // at the end
  int reads;       // the reads made
};

// A line longer than a prompt takes ends the input there, unread to its end.
TEST(AnswerLines, EndAtALineLongerThanAPromptTakes) {
  // The longest line still accepted; one more character, as in the "256" case, makes it too long.
  const std::string most(255, '8');
  const LongCase cases[] = {
      {.name = "255 and CR LF",
       .pieces = {most + "\r\n9\n"},
       .lines = {most, "9"},
       .tooLong = false,
       .lineNumber = 2,
       .reads = 2},
      {.name = "255 and the end",
       .pieces = {most},
       .lines = {most},
       .tooLong = false,
       .lineNumber = 1,
       .reads = 2},
      {.name = "CR LF cut after the CR",
       .pieces = {most + "\r", "\n"},
       .lines = {most},
       .tooLong = false,
       .lineNumber = 1,
       .reads = 3},
      {.name = "256",
       .pieces = {"1\n" + most + "7\n", "never read"},
       .lines = {"1"},
       .tooLong = true,
       .lineNumber = 2,
       .reads = 1},
      {.name = "255 and a lone CR",
       .pieces = {most + "\rx\n"},
       .lines = {most, "x"},
       .tooLong = false,
       .lineNumber = 2,
       .reads = 2},
      {.name = "255 and CR at the end",
       .pieces = {most + "\r"},
       .lines = {most},
       .tooLong = false,
       .lineNumber = 1,
       .reads = 2},
      {.name = "endless",
       .pieces = {std::string(4096, '0'), std::string(4096, '0')},
       .lines = {},
       .tooLong = true,
       .lineNumber = 1,
       .reads = 1},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringSource source;
    source.pieces.assign(c.pieces.begin(), c.pieces.end());
    AnswerLines lines(source);
    std::vector<std::string> got;
    while (const auto line = lines.next()) got.push_back(*line);
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(lines.tooLong(), c.tooLong);
    EXPECT_EQ(lines.lineNumber(), c.lineNumber);
    EXPECT_EQ(source.reads, c.reads);
    // Asked only after the counts are checked, so that this extra call cannot disturb them; the
    // end has to stay the end.
    EXPECT_EQ(lines.next(), std::nullopt);
    // Here characters of the long line and a whole piece are left over, yet they must not be
    // announced as more input.
    if (c.tooLong) {
      EXPECT_FALSE(lines.more());
    }
  }
}

TEST(AnswerLines, CountLinesAndTellWhetherMoreIsThere) {
  StringSource source;
  source.pieces = {"1\n2\n", "3\n"};
  AnswerLines lines(source);
  EXPECT_EQ(lines.next(), "1");
  EXPECT_EQ(lines.lineNumber(), 1);
  EXPECT_TRUE(lines.more());  // "2" is buffered
  EXPECT_EQ(lines.next(), "2");
  EXPECT_TRUE(lines.more());  // the next read has "3"
  EXPECT_EQ(lines.next(), "3");
  EXPECT_EQ(lines.lineNumber(), 3);
  EXPECT_FALSE(lines.more());
  EXPECT_EQ(lines.next(), std::nullopt);
  // Running out of input is an ordinary end and must not be taken for a read error.
  EXPECT_FALSE(lines.failed());
}

// The LF of a CR LF is no more input, even in a read of its own.
TEST(AnswerLines, TheLfOfACrLfIsNoMoreInput) {
  for (const std::vector<std::string>& pieces :
       {std::vector<std::string>{"0\r\n"}, std::vector<std::string>{"0\r", "\n"}}) {
    StringSource source;
    source.pieces.assign(pieces.begin(), pieces.end());
    AnswerLines lines(source);
    EXPECT_EQ(lines.next(), "0");
    EXPECT_FALSE(lines.more());
    EXPECT_EQ(lines.next(), std::nullopt);
    // Still 1: a LF arriving in its own read must not be counted as a second line.
    EXPECT_EQ(lines.lineNumber(), 1);
  }
}

TEST(AnswerLines, AFailedReadEndsTheLinesAndSaysWhy) {
  StringSource source("1\n2");
  source.failWith = "Input/output error";
  AnswerLines lines(source);
  EXPECT_EQ(lines.next(), "1");
  // The unfinished "2" was received before the error, so it is handed out as a line first and the
  // failure shows only on the next call.
  EXPECT_EQ(lines.next(), "2");
  EXPECT_EQ(lines.next(), std::nullopt);
  EXPECT_TRUE(lines.failed());
  EXPECT_EQ(lines.failure(), "Input/output error");
  const int reads = source.reads;
  EXPECT_EQ(lines.next(), std::nullopt);
  EXPECT_EQ(source.reads, reads) << "no read after the end";
}

}  // namespace
}  // namespace korvat
