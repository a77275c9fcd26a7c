// KORVAT: T values interpolated between two rows of a statistics table.
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/korvat_app.h"
#include "console/console.h"
#include "platform/posix/posix_session.h"
#include "platform/posix/posix_streams.h"

namespace {

// Console and app live inside the callback because both work on the machine it is lent; they are
// gone before runOnTerminal returns its status.
int runFullScreen() {
  return korvat::runOnTerminal([](korvat::Machine& machine) {
    korvat::Console console(machine);
    korvat::KorvatApp app(console);
    app.run();
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program's name. With an argc of 0 there is none, and the range stays empty instead
  // of starting past its end.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const korvat::CommandLine line = korvat::parseCommandLine(args);
  switch (line.action) {
    case korvat::CommandLine::Action::Help:
      // Text that could not be written gives 1, so a caller can tell; a refused command line gives
      // 2.
      return korvat::standardOutput().write(korvat::usageText()) ? 0 : 1;
    case korvat::CommandLine::Action::Version:
      return korvat::standardOutput().write(std::string(korvat::kVersionLine) + "\n") ? 0 : 1;
    case korvat::CommandLine::Action::Refuse:
      korvat::standardError().write(line.complaint + "\n");
      return 2;
    case korvat::CommandLine::Action::Run:
      break;
  }
  return runFullScreen();
}
