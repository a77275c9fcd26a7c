#pragma once
// The in-memory PC for tests: fake clock, scripted terminal, files and commands
// held in memory, and the console on top.

#include <string>

#include "console/console.h"
#include "platform/machine.h"
#include "platform/memory/fake_clock.h"
#include "platform/memory/fake_commands.h"
#include "platform/memory/memory_files.h"
#include "platform/memory/memory_terminal.h"

namespace korvat::testing {

struct MachineFixture {
  FakeClock clock;
  MemoryTerminal terminal{clock};
  MemoryFileSystem files;
  FakeCommands commands;
  Machine machine{terminal, clock, files, commands};
  Console console{machine};

  ScreenMemory& screen() { return machine.screen(); }

  // Row r of the screen memory as text (character codes as bytes).
  std::string row(int r) {
    std::string text;
    for (int c = 1; c <= kScreenCols; ++c) text.push_back(static_cast<char>(screen().ch(r, c)));
    return text;
  }

  // Row r with trailing blanks removed.
  std::string rowTrimmed(int r) {
    std::string text = row(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  double seconds() { return std::chrono::duration<double>(clock.now()).count(); }
};

}  // namespace korvat::testing
