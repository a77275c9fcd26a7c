#pragma once
// The side of an interpolation run that the user meets: where its answers come
// from and where what it says goes. The run's screens on the console are one
// face, plain lines without a terminal the other.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvat {

// What --check says of an entry: a line for each answer whose text goes on
// after the number read from it, and the line on its rows. Empty without --check.
struct CheckReport {
  std::vector<std::string> misread;
  std::string rows;
};

class RunFace {
 public:
  virtual ~RunFace() = default;

  virtual void reportStarted(std::string_view header) = 0;
  virtual void startEntry() = 0;
  // The line typed at the prompt; nullopt when no more answers will come.
  virtual std::optional<std::string> answer(std::string_view prompt) = 0;
  // A typed number refused; the same prompt follows.
  virtual void refuseNumber(std::string_view message) = 0;
  // The entry's result, and what --check says of it.
  virtual void showResult(std::string_view header, std::string_view line,
                          const CheckReport& check) = 0;
  // The entry refused; it is asked for again.
  virtual void refuseEntry(std::string_view message) = 0;
  virtual void endEarly() = 0;
  virtual void endAfterLastEntry() = 0;
};

}  // namespace korvat
