/*
 * Asks for entries one by one, computes each T value, appends it to the report file and shows it
 * through the face. Control nests: the call operator loops over entry(), which gathers five
 * numbers through askNumber() and hands over to finishEntry(), and the EntryEnd that comes back
 * decides whether to go on, repeat or stop. The numbers live in the caller's InterpolationData, so
 * they can still be read after the run.
 */
#include "app/interpolation_run.h"

#include <array>

#include "app/console_face.h"
#include "app/t_check.h"
#include "app/tvalue.h"
#include "console/print_using.h"
#include "console/read_number.h"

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
  // ENTRYNUMBER moves only on Next, so a refused entry is asked for again under the same number.
  // After the 100th result it becomes 101 and the loop ends.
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
  const std::optional<float> lowerDf = askNumber("ENTER LOWER DF NUMBER");
  if (!lowerDf) return EntryEnd::InputEnded;
  v_.LOWERDF = *lowerDf;
  // Tested before the other four prompts, so a 0 ends the run at once, with no further answers
  // taken.
  if (v_.LOWERDF == 0) return EntryEnd::Exit;
  std::string lowerT;
  std::string upperT;
  const std::optional<float> upperDf = askNumber("ENTER UPPER DF NUMBER");
  if (!upperDf) return EntryEnd::InputEndedInEntry;
  v_.UPPERDF = *upperDf;
  // The T values are also kept as typed, since the check works from their text: "2.50" and "2.5"
  // store the same float.
  const std::optional<float> lowerTValue = askNumber("ENTER LOWER T VALUE", &lowerT);
  if (!lowerTValue) return EntryEnd::InputEndedInEntry;
  v_.LOWERT = *lowerTValue;
  const std::optional<float> upperTValue = askNumber("ENTER UPPER T VALUE", &upperT);
  if (!upperTValue) return EntryEnd::InputEndedInEntry;
  v_.UPPERT = *upperTValue;
  const std::optional<float> desiredDf = askNumber("ENTER DF FOR DESIRED T");
  if (!desiredDf) return EntryEnd::InputEndedInEntry;
  v_.DESIREDDF = *desiredDf;
  return finishEntry(lowerT, upperT);
}

InterpolationRun::EntryEnd InterpolationRun::finishEntry(const std::string& lowerT,
                                                         const std::string& upperT) {
  // Both refusals return before the report is written, so a refused entry leaves no line in it.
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
  // Written before it is shown: a face may wait for a key there, and by then the line has been
  // handed to the report.
  files_.print(kReportFileNumber, line, at::kWriteEntry);
  const std::string check = check_ ? checkText(checkEntry(v_, lowerT, upperT)) : std::string();
  face_.showResult(kColumnHeader, line, check);
  return EntryEnd::Next;
}

// Gives nullopt only when the face has no more answers. `typed` receives the accepted line alone,
// so after a refused 1E39 it holds the later answer that fitted.
std::optional<float> InterpolationRun::askNumber(const char* prompt, std::string* typed) {
  // A number beyond single precision is asked for again rather than ending the program.
  for (;;) {
    const std::optional<std::string> line = face_.answer(prompt);
    if (!line) return std::nullopt;
    if (const std::optional<float> value = storeSingle(readTypedNumber(*line))) {
      if (typed != nullptr) *typed = *line;
      return *value;
    }
    face_.refuseNumber("NUMBER OUT OF RANGE");
  }
}

RunEnd InterpolationRun::endEarly(RunEnd how) {
  files_.close(kReportFileNumber, at::kCloseEarly);
  // When the input ran out, the face is told nothing; the caller learns it from the returned
  // RunEnd.
  if (how == RunEnd::Early) face_.endEarly();
  return how;
}

void runOnConsole(Console& console, InterpolationData& data, bool check) {
  ConsoleFace face(console);
  InterpolationRun(face, console.files(), data, check)();
}

}  // namespace korvat
