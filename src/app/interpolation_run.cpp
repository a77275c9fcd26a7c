/*
 * Runs one series of interpolations: opens the report, takes entries until the hundredth or an
 * early end, then closes the report. Each entry gathers five numbers through the face into the
 * shared variables, has the T value computed from them, and sends the same formatted line to the
 * report and the face. How an entry ended travels back as an EntryEnd, which the loop turns into a
 * step, a repeat or a RunEnd for the caller.
 */
#include "app/interpolation_run.h"

#include <array>

#include "app/console_face.h"
#include "app/t_check.h"
#include "app/tvalue.h"
#include "console/print_using.h"

namespace korvat {
namespace {

constexpr int kReportFileNumber = 1;

// Where a failing statement is, for the run-time error report.
namespace at {
constexpr int kOpenReport = 1010;
constexpr int kWriteHeader = 1020;
constexpr int kWriteEntry = 1140;
constexpr int kCloseEarly = 1210;
constexpr int kCloseAtEnd = 1260;
}  // namespace at

}  // namespace

RunEnd InterpolationRun::operator()() {
  files_.openOutput(kReportFileNumber, kReportFile, at::kOpenReport);
  files_.print(kReportFileNumber, kColumnHeader, at::kWriteHeader);
  face_.reportStarted(kColumnHeader);
  v_.ENTRYNUMBER = 1;
  // Only Next moves the number, so a refused entry does not use up one of the 100: refused at 7,
  // the next try is still 7. After entry 100 it becomes 101 and the loop ends.
  while (v_.ENTRYNUMBER <= kEntriesPerRun) {
    switch (entry()) {
      case EntryEnd::Exit:
        return endEarly(RunEnd::Early);
      case EntryEnd::InputEnded:
        return endEarly(RunEnd::InputEnded);
      case EntryEnd::InputEndedInEntry:
        return endEarly(RunEnd::InputEndedInEntry);
      case EntryEnd::Next:
        v_.ENTRYNUMBER = v_.ENTRYNUMBER + 1;
        break;
      case EntryEnd::Again:
        break;
    }
  }
  files_.close(kReportFileNumber, at::kCloseAtEnd);
  face_.endAfterLastEntry();
  return RunEnd::AfterLastEntry;
}

InterpolationRun::EntryEnd InterpolationRun::entry() {
  face_.startEntry();
  const std::optional<float> lowerDf = askNumber("ENTER LOWER DF NUMBER", kLowerDf);
  if (!lowerDf) return EntryEnd::InputEnded;
  v_.LOWERDF = *lowerDf;
  // Tested before the other prompts, so a 0 leaves at once; LOWERDF then holds 0 while the other
  // variables keep their earlier values.
  if (v_.LOWERDF == 0) return EntryEnd::Exit;
  const std::optional<float> upperDf = askNumber("ENTER UPPER DF NUMBER", kUpperDf);
  if (!upperDf) return EntryEnd::InputEndedInEntry;
  v_.UPPERDF = *upperDf;
  const std::optional<float> lowerTValue = askNumber("ENTER LOWER T VALUE", kLowerT);
  if (!lowerTValue) return EntryEnd::InputEndedInEntry;
  v_.LOWERT = *lowerTValue;
  const std::optional<float> upperTValue = askNumber("ENTER UPPER T VALUE", kUpperT);
  if (!upperTValue) return EntryEnd::InputEndedInEntry;
  v_.UPPERT = *upperTValue;
  const std::optional<float> desiredDf = askNumber("ENTER DF FOR DESIRED T", kDesiredDf);
  if (!desiredDf) return EntryEnd::InputEndedInEntry;
  v_.DESIREDDF = *desiredDf;
  return finishEntry();
}

// A refused entry returns before the print, so the report gets lines for computed results only.
InterpolationRun::EntryEnd InterpolationRun::finishEntry() {
  switch (computeTValue(v_)) {
    case TValueOutcome::DivisionByZero:
      face_.refuseEntry("CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF");
      return EntryEnd::Again;
    case TValueOutcome::Overflow:
      face_.refuseEntry("RESULT OUT OF RANGE");
      return EntryEnd::Again;
    case TValueOutcome::Ok:
      break;
  }
  const std::array<float, 2> values{v_.DESIREDDF, v_.TVALUE};
  const std::string line = printUsing(kResultTemplate, values);
  // Written before the face shows it, since showResult on the console blocks until a key is
  // struck.
  files_.print(kReportFileNumber, line, at::kWriteEntry);
  face_.showResult(kColumnHeader, line, check_ ? checkReport() : CheckReport{});
  return EntryEnd::Next;
}

// The check takes the rows as read; an answer whose text went on past its
// number (a letter O for a zero, a decimal comma) is named, since its rows
// can look right as read.
CheckReport InterpolationRun::checkReport() const {
  CheckReport report;
  for (const Answer& a : answers_)
    if (a.number.leavesText(a.text)) report.misread.push_back(misreadText(a.text, a.stored));
  // The T values go as typed text, not as stored floats, because their rounding is judged from the
  // digits typed.
  report.rows = checkText(checkEntry(v_, answers_[kLowerT].text, answers_[kUpperT].text));
  return report;
}

std::optional<float> InterpolationRun::askNumber(const char* prompt, AnswerIndex index) {
  // A number beyond single precision is asked for again rather than ending the program.
  Answer& answer = answers_[index];
  for (;;) {
    std::optional<std::string> line = face_.answer(prompt);
    if (!line) return std::nullopt;
    answer.number = readTyped(*line);
    if (const std::optional<float> value = storeSingle(answer.number.value)) {
      // Text and stored value are set only once a number is accepted, so they belong to the same
      // answer.
      answer.text = std::move(*line);
      answer.stored = *value;
      return *value;
    }
    face_.refuseNumber("NUMBER OUT OF RANGE");
  }
}

RunEnd InterpolationRun::endEarly(RunEnd how) {
  files_.close(kReportFileNumber, at::kCloseEarly);
  // When the input has ended, the closing screen is skipped and the caller learns of it from the
  // returned value alone.
  if (how == RunEnd::Early) face_.endEarly();
  return how;
}

void runOnConsole(Console& console, InterpolationData& data, bool check) {
  ConsoleFace face(console);
  InterpolationRun(face, console.files(), data, check)();
}

}  // namespace korvat
