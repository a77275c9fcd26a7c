#pragma once
// The interpolation run's screens on the console: the entry screen, the
// prompts, the result and its key wait, and the closing messages.

#include "app/run_face.h"
#include "console/console.h"

namespace korvat {

class ConsoleFace : public RunFace {
 public:
  explicit ConsoleFace(Console& console) : console_(console) {}

  void reportStarted(std::string_view /*header*/) override {}
  void startEntry() override;
  std::optional<std::string> answer(std::string_view prompt) override;
  void refuseNumber(std::string_view message) override;
  void showResult(std::string_view header, std::string_view line,
                  const CheckReport& check) override;
  void refuseEntry(std::string_view message) override;
  void endEarly() override;
  void endAfterLastEntry() override;

 private:
  void showCheck(std::string_view check);
  void waitKey();

  Console& console_;
};

}  // namespace korvat
