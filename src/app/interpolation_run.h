#pragma once
// The Input Data action: up to 100 entries, each shown by the run's face and
// appended to the report file INT_DATA.

#include <array>
#include <optional>
#include <string>

#include "app/interpolation_data.h"
#include "app/run_face.h"
#include "console/console.h"
#include "console/file_table.h"
#include "console/read_number.h"

namespace korvat {

inline constexpr int kEntriesPerRun = 100;
inline constexpr const char* kReportFile = "INT_DATA";
inline constexpr const char* kResultTemplate = "####.###   #####.###";
inline constexpr const char* kColumnHeader = "   DF        T_VAL";
inline constexpr const char* kStrikeAnyKey = "STRIKE ANY KEY TO CONTINUE...";

enum class RunEnd {
  Early,             // a lower DF of 0
  AfterLastEntry,    // the 100th entry
  InputEnded,        // no more answers, at an entry's first prompt
  InputEndedInEntry  // no more answers in the middle of an entry
};

class InterpolationRun {
 public:
  // With `check`, each result gets the exact T value and the check of its rows.
  InterpolationRun(RunFace& face, FileTable& files, InterpolationData& data, bool check = false)
      : face_(face), files_(files), v_(data), check_(check) {}

  RunEnd operator()();

 private:
  enum class EntryEnd { Next, Again, Exit, InputEnded, InputEndedInEntry };

  // An answer as typed, and what was read from it.
  struct Answer {
    std::string text;
    TypedNumber number;
    float stored = 0;
  };
  enum AnswerIndex { kLowerDf, kUpperDf, kLowerT, kUpperT, kDesiredDf, kAnswers };

  EntryEnd entry();
  std::optional<float> askNumber(const char* prompt, AnswerIndex index);
  EntryEnd finishEntry();
  CheckReport checkReport() const;
  RunEnd endEarly(RunEnd how);

  std::array<Answer, kAnswers> answers_;

  RunFace& face_;
  FileTable& files_;
  InterpolationData& v_;
  bool check_;
};

// The run on the console's screens, as the main menu starts it.
void runOnConsole(Console& console, InterpolationData& data, bool check = false);

}  // namespace korvat
