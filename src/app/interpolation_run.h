#pragma once
// The Input Data action: up to 100 entries, each shown by the run's face and
// appended to the report file INT_DATA.

#include <optional>
#include <string>

#include "app/interpolation_data.h"
#include "app/run_face.h"
#include "console/console.h"
#include "console/file_table.h"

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

  EntryEnd entry();
  std::optional<float> askNumber(const char* prompt, std::string* typed = nullptr);
  EntryEnd finishEntry(const std::string& lowerT, const std::string& upperT);
  RunEnd endEarly(RunEnd how);

  RunFace& face_;
  FileTable& files_;
  InterpolationData& v_;
  bool check_;
};

// The run on the console's screens, as the main menu starts it.
void runOnConsole(Console& console, InterpolationData& data, bool check = false);

}  // namespace korvat
