#pragma once
// The Input Data action: up to 100 entries, each shown on the console and
// appended to the report file INT_DATA.

#include "app/interpolation_data.h"
#include "console/console.h"

namespace korvat {

inline constexpr int kEntriesPerRun = 100;
inline constexpr const char* kReportFile = "INT_DATA";
inline constexpr const char* kResultTemplate = "####.###   #####.###";
inline constexpr const char* kColumnHeader = "   DF        T_VAL";
inline constexpr const char* kStrikeAnyKey = "STRIKE ANY KEY TO CONTINUE...";

class InterpolationRun {
 public:
  InterpolationRun(Console& console, InterpolationData& data) : console_(console), v_(data) {}

  void operator()();

 private:
  enum class EntryEnd { Next, Again, Exit };

  EntryEnd entry();
  void showEntryScreen();
  float askNumber(const char* prompt);
  void showResult();
  void showFailure(const char* message);
  void waitKey();
  void endEarly();
  void endAfterLastEntry();

  Console& console_;
  InterpolationData& v_;
};

}  // namespace korvat
