// Input split into answer lines, however the reads cut it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/answer_lines.h"
#include "platform/memory/memory_streams.h"

namespace korvat {
namespace {

std::vector<std::string> allLines(StringSource& source) {
  AnswerLines lines(source);
  std::vector<std::string> got;
  while (const auto line = lines.next()) got.push_back(*line);
  return got;
}

struct SplitCase {
  const char* name;
  std::vector<std::string> pieces;  // one read each
  std::vector<std::string> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class AnswerLineSplits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AnswerLineSplits, GiveTheLines) {
  StringSource source;
  source.pieces.assign(GetParam().pieces.begin(), GetParam().pieces.end());
  EXPECT_EQ(allLines(source), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, AnswerLineSplits,
    ::testing::Values(SplitCase{"Lf", {"20\n30\n"}, {"20", "30"}},
                      SplitCase{"CrLf", {"20\r\n30\r\n"}, {"20", "30"}},
                      SplitCase{"CrLfCutBetweenReads", {"20\r", "\n30"}, {"20", "30"}},
                      SplitCase{"LoneCrStaysInTheLine", {"2\r0\n"}, {"2\r0"}},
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

TEST(AnswerLines, KeepTheFirst255CharactersAsAPromptDoes) {
  const std::string longLine(300, '7');
  const std::string exact(255, '8');
  StringSource source(longLine + "\r\n" + exact + "\r\n" + "9\n");
  EXPECT_EQ(allLines(source), (std::vector<std::string>{std::string(255, '7'), exact, "9"}));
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
  EXPECT_FALSE(lines.failed());
}

TEST(AnswerLines, AFailedReadEndsTheLinesAndSaysWhy) {
  StringSource source("1\n2");
  source.failWith = "Input/output error";
  AnswerLines lines(source);
  EXPECT_EQ(lines.next(), "1");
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
