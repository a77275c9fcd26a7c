#include "app/interpolation_run.h"

#include <array>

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

void InterpolationRun::operator()() {
  console_.openOutput(kReportFileNumber, kReportFile, at::kOpenReport);
  console_.filePrint(kReportFileNumber, kColumnHeader, at::kWriteHeader);
  v_.ENTRYNUMBER = 1;
  while (v_.ENTRYNUMBER <= kEntriesPerRun) {
    switch (entry()) {
      case EntryEnd::Exit:
        endEarly();
        return;
      case EntryEnd::Next:
        v_.ENTRYNUMBER = v_.ENTRYNUMBER + 1;
        break;
      case EntryEnd::Again:
        break;
    }
  }
  endAfterLastEntry();
}

InterpolationRun::EntryEnd InterpolationRun::entry() {
  showEntryScreen();
  v_.LOWERDF = askNumber("ENTER LOWER DF NUMBER");
  if (v_.LOWERDF == 0) return EntryEnd::Exit;
  v_.UPPERDF = askNumber("ENTER UPPER DF NUMBER");
  v_.LOWERT = askNumber("ENTER LOWER T VALUE");
  v_.UPPERT = askNumber("ENTER UPPER T VALUE");
  v_.DESIREDDF = askNumber("ENTER DF FOR DESIRED T");
  switch (computeTValue(v_)) {
    case TValueOutcome::DivisionByZero:
      showFailure("CANNOT INTERPOLATE: LOWER DF EQUALS UPPER DF");
      return EntryEnd::Again;
    case TValueOutcome::Overflow:
      showFailure("RESULT OUT OF RANGE");
      return EntryEnd::Again;
    case TValueOutcome::Ok:
      break;
  }
  showResult();
  return EntryEnd::Next;
}

void InterpolationRun::showEntryScreen() {
  console_.clearScreen();
  console_.locate(5, 15);
  console_.print({"Upper DF", "\t", "\t", "Upper T"});
  console_.locate(6, 15);
  console_.print({"Desired DF", "\t", "T_val"});
  console_.locate(7, 15);
  console_.print({"Lower DF", "\t", "\t", "Lower T"});
  console_.locate(25, 15);
  console_.print("ENTER A 0 FOR LOWER DF NUMBER TO EXIT!");
}

float InterpolationRun::askNumber(const char* prompt) {
  // A number beyond single precision is asked for again rather than ending the program.
  for (;;) {
    const std::string line = console_.inputLine(prompt);
    if (const std::optional<float> value = storeSingle(readTypedNumber(line))) return *value;
    console_.print("NUMBER OUT OF RANGE");
  }
}

void InterpolationRun::showResult() {
  const std::array<float, 2> values{v_.DESIREDDF, v_.TVALUE};
  const std::string line = printUsing(kResultTemplate, values);
  console_.filePrint(kReportFileNumber, line, at::kWriteEntry);
  console_.print(kColumnHeader);
  console_.print(line);
  console_.print(kStrikeAnyKey);
  waitKey();
}

void InterpolationRun::showFailure(const char* message) {
  console_.print(message);
  console_.print(kStrikeAnyKey);
  waitKey();
}

void InterpolationRun::waitKey() {
  while (console_.inkey().empty()) {
  }
}

void InterpolationRun::endEarly() {
  console_.closeFile(kReportFileNumber, at::kCloseEarly);
  console_.clearScreen();
  console_.locate(13, 15);
  console_.print("DATA WRITTEN TO [INT_DATA]");
  console_.sleep(4);
}

void InterpolationRun::endAfterLastEntry() {
  console_.closeFile(kReportFileNumber, at::kCloseAtEnd);
  console_.clearScreen();
  console_.locate(13, 15);
  console_.print("THE DATA FROM THIS SERIES OF INTERPOLATIONS WRITTEN TO [INT_DATA]");
  console_.locate(24, 15);
  console_.print(kStrikeAnyKey);
  waitKey();
}

}  // namespace korvat
