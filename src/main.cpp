// KORVAT: T values interpolated between two rows of a statistics table.
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_run.h"
#include "app/command_line.h"
#include "app/korvat_app.h"
#include "console/console.h"
#include "platform/command/posix_commands.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_session.h"
#include "platform/posix/posix_streams.h"

namespace {

int runFullScreen(bool check) {
  korvat::PosixCommands commands;
  return korvat::runOnTerminal(commands, [check](korvat::Machine& machine) {
    korvat::Console console(machine);
    korvat::KorvatApp app(console, check);
    app.run();
  });
}

// No terminal is set up, not even looked at.
int runBatch(const korvat::CommandLine& line) {
  const std::string name = line.batchFile == "-" ? "standard input" : line.batchFile;
  std::string why;
  const auto input = korvat::FdSource::open(line.batchFile, why);
  if (!input) {
    korvat::standardError().write("korvat: cannot read " + name + ": " + why + "\n");
    return 1;
  }
  korvat::PosixFileSystem files;
  const korvat::BatchStreams streams{*input, name, korvat::standardOutput(),
                                     korvat::standardError()};
  return korvat::runBatch(streams, files, line.check);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const korvat::CommandLine line = korvat::parseCommandLine(args);
  switch (line.action) {
    case korvat::CommandLine::Action::Help:
      return korvat::standardOutput().write(korvat::usageText()) ? 0 : 1;
    case korvat::CommandLine::Action::Version:
      return korvat::standardOutput().write(std::string(korvat::kVersionLine) + "\n") ? 0 : 1;
    case korvat::CommandLine::Action::Refuse:
      korvat::standardError().write(line.complaint + "\n");
      return 2;
    case korvat::CommandLine::Action::Run:
      break;
  }
  return line.batch ? runBatch(line) : runFullScreen(line.check);
}
