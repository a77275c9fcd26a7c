#pragma once
// A command interpreter that records what it was asked to run.

#include <functional>
#include <string>
#include <vector>

#include "platform/commands.h"

namespace korvat {

class FakeCommands : public CommandRunner {
 public:
  std::vector<std::string> ran;
  CommandResult result{true, 0};
  std::function<void(const std::string&)> onRun;  // e.g. to look at files meanwhile

  CommandResult run(const std::string& text) override {
    ran.push_back(text);
    if (onRun) onRun(text);
    return result;
  }
};

}  // namespace korvat
