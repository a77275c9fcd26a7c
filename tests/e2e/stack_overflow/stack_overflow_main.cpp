// A stand-in for korvat in the end-to-end tests: it takes the terminal the way
// korvat does, shows one line, and at the first key recurses until the stack
// runs out, so the crash path is seen restoring the terminal from a signal
// handler that has no stack left but its own.
#include <string_view>

#include "platform/command/posix_commands.h"
#include "platform/posix/posix_session.h"

namespace {

volatile int gNeverReached = -1;

// Each call keeps a frame the optimiser cannot fold away.
int deeper(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == gNeverReached) return 0;
  return deeper(depth + 1) + frame[0];
}

void showLine(korvat::ScreenMemory& screen, std::string_view text) {
  int col = 1;
  for (char c : text) {
    screen.ch(1, col) = static_cast<std::uint8_t>(c);
    screen.attr(1, col) = 0x07;
    ++col;
  }
}

}  // namespace

int main() {
  korvat::PosixCommands commands;
  return korvat::runOnTerminal(commands, [](korvat::Machine& machine) {
    showLine(machine.screen(), "STACK OVERFLOW ON THE NEXT KEY");
    while (!machine.readKey()) {
    }
    deeper(0);
  });
}
