// The interpolation run on the in-memory console with scripted keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/interpolation_run.h"
#include "console/print_using.h"
#include "support/machine_fixture.h"

namespace korvat {
namespace {

using testing::MachineFixture;

// The 14 leading spaces count in the comparisons: rowTrimmed drops blanks at the right end of a
// row and keeps those on the left.
const std::string kHint = std::string(14, ' ') + "ENTER A 0 FOR LOWER DF NUMBER TO EXIT!";
// Answers in the order of the prompts: lower DF, upper DF, lower T, upper T, desired DF. The line
// gives 2.086 + (25 - 20) * (2.042 - 2.086) / (30 - 20) = 2.064. No key follows for the wait after
// the result, so a test that wants the run to go on must add one.
const std::string kTypical = "20\r30\r2.086\r2.042\r25\r";

// Holds the console, the scripted keys, the files and the entry data for one test. All of them
// outlive a run, so a test can call run() again and see what the second run keeps or resets.
struct RunFixture : MachineFixture {
  InterpolationData data;
  RunFixture() {
    console.setColours(0, 7);
    console.clearScreen();
  }
  // Runs until the script is used up (a key wait with nothing left to type).
  void runUntilIdle() { EXPECT_THROW(runOnConsole(console, data), ScriptExhausted); }
  // For scripts that bring the run to its own end. A script that stops short lets ScriptExhausted
  // escape and fails the test.
  void run() { runOnConsole(console, data); }
  std::string report() { return files.contents["INT_DATA"]; }
};

TEST(InterpolationRun, TypicalEntryScreenAndReportLine) {
  RunFixture f;
  f.terminal.type(kTypical);
  f.runUntilIdle();
  // One string for each of rows 16 to 25, so index r - 16 belongs to row r. The empty ninth string
  // is row 24, between the key wait and the hint.
  const std::vector<std::string> expected = {"ENTER LOWER DF NUMBER? 20",
                                             "ENTER UPPER DF NUMBER? 30",
                                             "ENTER LOWER T VALUE? 2.086",
                                             "ENTER UPPER T VALUE? 2.042",
                                             "ENTER DF FOR DESIRED T? 25",
                                             "   DF        T_VAL",
                                             "  25.000       2.064",
                                             "STRIKE ANY KEY TO CONTINUE...",
                                             "",
                                             kHint};
  for (int r = 16; r <= 25; ++r)
    EXPECT_EQ(f.rowTrimmed(r), expected[static_cast<std::size_t>(r - 16)]) << "row " << r;
  for (int r = 1; r <= 15; ++r) EXPECT_EQ(f.rowTrimmed(r), "") << "row " << r;
  EXPECT_EQ(f.screen().attr(22, 3), 0x70);
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n  25.000       2.064\r\n");
  // The report rounds to three decimals and would hide a small change in the arithmetic; the
  // longer text pins the stored value itself.
  EXPECT_EQ(numberText(f.data.TVALUE), " 2.064000129699707 ");
}

TEST(InterpolationRun, EntryScreenBeforeTheFirstAnswer) {
  RunFixture f;
  // With nothing typed the run stops at its first prompt, so the header found in the report below
  // was written before any answer.
  f.runUntilIdle();
  EXPECT_EQ(f.rowTrimmed(4), std::string(14, ' ') + "Upper DF" + std::string(10, ' ') + "Upper T");
  EXPECT_EQ(f.rowTrimmed(5), std::string(14, ' ') + "Desired DF" + std::string(8, ' ') + "T_val");
  EXPECT_EQ(f.rowTrimmed(6), std::string(14, ' ') + "Lower DF" + std::string(10, ' ') + "Lower T");
  EXPECT_EQ(f.rowTrimmed(24), "ENTER LOWER DF NUMBER?");
  EXPECT_EQ(f.rowTrimmed(25), kHint);
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n");
}

TEST(InterpolationRun, LowerDfOfZeroEndsTheRunEarly) {
  // An empty answer, one without digits and a negative zero all count as 0 and end the run.
  for (const char* answer : {"0\r", "\r", "abc\r", "-0\r"}) {
    SCOPED_TRACE(answer);
    RunFixture f;
    f.terminal.type(answer);
    f.run();
    EXPECT_EQ(f.report(), "   DF        T_VAL\r\n");
    EXPECT_EQ(f.rowTrimmed(13), std::string(14, ' ') + "DATA WRITTEN TO [INT_DATA]");
    for (int r : {1, 12, 14, 24, 25}) EXPECT_EQ(f.rowTrimmed(r), "") << "row " << r;
    // Shown for 4 seconds: 73 timer ticks.
    EXPECT_NEAR(f.seconds(), 73 / kTicksPerSecond, 1e-6);
  }
}

TEST(InterpolationRun, EntriesAccumulateAndASecondRunEmptiesTheReport) {
  RunFixture f;
  // Each "k" answers the key wait after an entry. The second entry asks for a DF outside the rows,
  // and the line is simply extended: 2.086 - 20 * 0.0044 = 1.998.
  f.terminal.type(kTypical + "k" + "20\r30\r2.086\r2.042\r40\r" + "k" + "0\r");
  f.run();
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n  25.000       2.064\r\n  40.000       1.998\r\n");
  f.terminal.type("0\r");
  f.run();
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n");
  // One open per run, not per entry: the two entries of the first run share the file that the
  // second run empties.
  EXPECT_EQ(f.files.opens, 2);
}

TEST(InterpolationRun, KeyTypedAheadEndsTheWaitAtOnce) {
  RunFixture f;
  // The "x" is taken by the key wait and "0\r" must survive it as the next lower DF. If the wait
  // dropped keys typed ahead, the run would never see its end.
  f.terminal.type(kTypical + "x0\r");
  f.run();
  EXPECT_EQ(f.rowTrimmed(13), std::string(14, ' ') + "DATA WRITTEN TO [INT_DATA]");
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n  25.000       2.064\r\n");
}

// A 101st entry typed ahead ends with the run: the last screen waits for a
// key struck after it.
TEST(InterpolationRun, HundredthEntryEndsTheRun) {
  RunFixture f;
  // The <= types one entry more than the run accepts. The space after each entry answers its key
  // wait.
  for (int i = 0; i <= kEntriesPerRun; ++i) f.terminal.type(kTypical + " ");
  f.terminal.typeAt(Instant(std::chrono::seconds(100)), "z");
  f.run();
  EXPECT_EQ(f.rowTrimmed(12),
            std::string(14, ' ') +
                "THE DATA FROM THIS SERIES OF INTERPOLATIONS WRITTEN TO [INT_DATA]");
  EXPECT_EQ(f.rowTrimmed(23), std::string(14, ' ') + "STRIKE ANY KEY TO CONTINUE...");
  // Nothing left means that the surplus entry was dropped and that "z" was used by the last wait.
  EXPECT_EQ(f.terminal.keysLeft(), 0u);
  std::string expected = "   DF        T_VAL\r\n";
  for (int i = 0; i < kEntriesPerRun; ++i) expected += "  25.000       2.064\r\n";
  EXPECT_EQ(f.report(), expected);
}

// Keys typed ahead of a lower DF of 0 end with the run; keys struck while
// "DATA WRITTEN TO [INT_DATA]" stands are kept for the menu.
TEST(InterpolationRun, ZeroLowerDfDropsTheKeysTypedAheadAndKeepsThoseOfThePause) {
  RunFixture f;
  f.terminal.type("0\r" + kTypical + "\r");
  // Two seconds in falls within the four-second pause, after the keys typed ahead have been
  // dropped.
  f.terminal.typeAt(Instant(std::chrono::seconds(2)), "k");
  f.run();
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n");
  EXPECT_EQ(f.console.inkey(), "k");
  EXPECT_EQ(f.terminal.keysLeft(), 0u);
  EXPECT_THROW(f.console.inkey(), ScriptExhausted);
}

TEST(InterpolationRun, WideDesiredDfOverflowsItsField) {
  RunFixture f;
  // Equal T values make the line flat, so T is 3.000 at any desired DF and the DF column alone is
  // tested. The overflowing number is kept behind a "%", and the row grows from 20 to 21
  // characters.
  f.terminal.type("1\r2\r3\r3\r12345.5\r");
  f.runUntilIdle();
  EXPECT_EQ(f.rowTrimmed(22), "%12345.5        3.000");
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n%12345.5        3.000\r\n");
}

struct FailureCase {
  const char* name;
  std::string answers;
  std::string message;
};

TEST(InterpolationRun, AFailedEntryWritesNothingAndStartsAgain) {
  // Equal DFs make the divisor 0, and the message is the same when the T difference is 0 too. In
  // the overflow case each answer fits single precision, but 3E38 - (-3E38) = 6E38 is beyond its
  // limit of about 3.4E38.
  const std::vector<FailureCase> cases = {
      {"equal DFs", "20\r20\r2.086\r2.042\r25\r", "CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF"},
      {"0 / 0", "20\r20\r2\r2\r25\r", "CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF"},
      {"overflow", "1\r2\r-3E38\r3E38\r3\r", "RESULT OUT OF RANGE"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    // The key after the message, struck a while later, starts the same entry again.
    f.terminal.type(c.answers);
    f.terminal.typeAt(Instant(std::chrono::seconds(10)), "k" + kTypical);
    f.runUntilIdle();
    const auto& shots = f.terminal.presentations();
    // The retry replaces the failed screen, so it is looked up among the recorded presentations:
    // the message's first letter on row 22 and the "S" of the key wait on row 23.
    auto failed = std::find_if(shots.begin(), shots.end(), [&](const ScreenMemory& s) {
      return s.ch(22, 1) == static_cast<std::uint8_t>(c.message[0]) && s.ch(23, 1) == 'S';
    });
    ASSERT_NE(failed, shots.end());
    auto rowOf = [&](int r) {
      std::string text;
      for (int col = 1; col <= kScreenCols; ++col)
        text.push_back(static_cast<char>(failed->ch(r, col)));
      // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, which yields an empty
      // string.
      return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(rowOf(16), "");
    // A failure prints one message where a success prints header and result, so the screen scrolls
    // one row less and the first prompt stands on row 17, not 16.
    EXPECT_EQ(rowOf(17), "ENTER LOWER DF NUMBER? " + c.answers.substr(0, c.answers.find('\r')));
    EXPECT_EQ(rowOf(21).rfind("ENTER DF FOR DESIRED T? ", 0), 0u);
    EXPECT_EQ(rowOf(22), c.message);
    EXPECT_EQ(rowOf(23), "STRIKE ANY KEY TO CONTINUE...");
    EXPECT_EQ(rowOf(25), kHint);
    // Then the good entry, still the first, and only its line in the report.
    EXPECT_EQ(f.rowTrimmed(22), "  25.000       2.064");
    // The failed attempt did not advance the entry number.
    EXPECT_EQ(f.data.ENTRYNUMBER, 1.0f);
    EXPECT_EQ(f.report(), "   DF        T_VAL\r\n  25.000       2.064\r\n");
  }
}

TEST(InterpolationRun, NumberBeyondSinglePrecisionIsAskedAgain) {
  RunFixture f;
  // 1E39 exceeds the single-precision limit of about 3.4E38. The question is repeated alone; the
  // lower DF already given stands.
  f.terminal.type("20\r1E39\r");
  f.runUntilIdle();
  EXPECT_EQ(f.rowTrimmed(22), "ENTER UPPER DF NUMBER? 1E39");
  EXPECT_EQ(f.rowTrimmed(23), "NUMBER OUT OF RANGE");
  EXPECT_EQ(f.rowTrimmed(24), "ENTER UPPER DF NUMBER?");
}

TEST(InterpolationRun, ReportFileFailureIsARunTimeError) {
  const struct {
    const char* name;
    bool failOpen;
    int expected;
  } cases[] = {{"directory", true, 75}, {"disk full at an entry", false, 61}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    if (c.failOpen) f.files.openError["INT_DATA"] = 75;
    else f.files.capacity["INT_DATA"] = 25;  // the header fits, the entry does not
    f.terminal.type(kTypical);
    try {
      f.run();
      FAIL() << "no run-time error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, c.expected);
    }
    if (!c.failOpen) {
      // The entry that did not fit leaves no partial line behind.
      EXPECT_EQ(f.report(), "   DF        T_VAL\r\n");
    }
  }
}

TEST(InterpolationRun, CheckStandsInTheBlankRowUntilTheNextEntry) {
  RunFixture f;
  f.terminal.type(kTypical);
  EXPECT_THROW(runOnConsole(f.console, f.data, true), ScriptExhausted);
  // The difference is the line's 2.064 less the exact 2.0595.
  const std::string check = "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = +0.0045";
  EXPECT_EQ(f.rowTrimmed(24), check);
  for (int col = 1; col <= kScreenCols; ++col) ASSERT_EQ(f.screen().attr(24, col), 0x70) << col;
  EXPECT_EQ(f.rowTrimmed(22), "  25.000       2.064");
  EXPECT_EQ(f.rowTrimmed(23), "STRIKE ANY KEY TO CONTINUE...");
  EXPECT_EQ(f.rowTrimmed(25), kHint);
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n  25.000       2.064\r\n");
  // The key: the next entry's screen, without it.
  f.terminal.type("k");
  EXPECT_THROW(runOnConsole(f.console, f.data, true), ScriptExhausted);
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(f.rowTrimmed(r).find("EXACT"), std::string::npos) << r;
}

// A misread answer is a printed line before the key wait; the rows' line keeps row 24.
TEST(InterpolationRun, CheckNamesAMisreadAnswerAboveTheKeyWait) {
  RunFixture f;
  // The fourth answer has a letter O for the zero and is read as 2, so the line gives 2.086 - 5 *
  // 0.0086 = 2.043. The warning takes a printed row, which puts the result on row 21 instead of
  // 22.
  f.terminal.type("20\r30\r2.086\r2.O42\r25\r");
  EXPECT_THROW(runOnConsole(f.console, f.data, true), ScriptExhausted);
  EXPECT_EQ(f.rowTrimmed(19), "ENTER DF FOR DESIRED T? 25");
  EXPECT_EQ(f.rowTrimmed(21), "  25.000       2.043");
  EXPECT_EQ(f.rowTrimmed(22), "WARNING: \"2.O42\" WAS READ AS 2");
  EXPECT_EQ(f.rowTrimmed(23), "STRIKE ANY KEY TO CONTINUE...");
  EXPECT_EQ(f.rowTrimmed(24),
            "EXACT T 2.0595 AT TAIL 0.025 (TWO TAILS 0.05); LINE - EXACT = -0.0165");
  EXPECT_EQ(f.rowTrimmed(25), kHint);
  EXPECT_EQ(f.report(), "   DF        T_VAL\r\n  25.000       2.043\r\n");
}

TEST(InterpolationRun, CheckLeavesTheScreenAboveAndTheReportAsTheyAre) {
  RunFixture plain;
  RunFixture checked;
  plain.terminal.type(kTypical);
  checked.terminal.type(kTypical);
  EXPECT_THROW(runOnConsole(plain.console, plain.data), ScriptExhausted);
  EXPECT_THROW(runOnConsole(checked.console, checked.data, true), ScriptExhausted);
  // Whole rows are compared, blanks included. Row 24 is left out because the check is written
  // there.
  for (int r = 1; r <= 25; ++r) {
    if (r != 24) {
      EXPECT_EQ(plain.row(r), checked.row(r)) << "row " << r;
    }
  }
  EXPECT_EQ(plain.row(24), std::string(kScreenCols, ' '));
  EXPECT_EQ(plain.report(), checked.report());
}

}  // namespace
}  // namespace korvat
