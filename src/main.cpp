// KORVAT: T values interpolated between two rows of a statistics table.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_run.h"
#include "app/command_line.h"
#include "app/interpolation_run.h"
#include "app/korvat_app.h"
#include "console/console.h"
#include "platform/command/posix_commands.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_session.h"
#include "platform/posix/posix_streams.h"
#include "platform/posix/process_setup.h"
#include "platform/shown_text.h"

namespace {

// The console and app live inside the callback, so both are destroyed, app first, before
// runOnTerminal regains control, even when run() throws.
int runFullScreen(bool check) {
  korvat::PosixCommands commands;
  // No setUpProcessForWrites() here: the terminal's handlers already ignore
  // both signals (and give a command them back as they were found).
  return korvat::runOnTerminal(commands, [check](korvat::Machine& machine) {
    korvat::Console console(machine);
    korvat::KorvatApp app(console, check);
    app.run();
  });
}

// The report file written to while it is read, or over the results: refused
// before it is touched. Empty when neither stream is the report.
std::string reportClash(const korvat::FdSource& input, const std::string& inputName) {
  const std::string report = korvat::kReportFile;
  std::string what;
  // The input is tested first, so if both streams are the report, only the reading is named.
  if (input.isFile(report)) what = "read " + inputName;
  else if (korvat::standardOutput().isFile(report)) what = "write the results to standard output";
  else return {};
  return "korvat: cannot " + what + ": it is the report file " + report + ", left as it is\n";
}

// No terminal is set up, not even looked at.
int runBatch(const korvat::CommandLine& line) {
  const std::string name =
      line.batchFile == "-" ? "standard input" : korvat::quotedText(line.batchFile);
  std::string why;
  const auto input = korvat::FdSource::open(line.batchFile, why);
  if (!input) {
    korvat::standardError().write("korvat: cannot read " + name + ": " + why + "\n");
    return 1;
  }
  if (const std::string clash = reportClash(*input, name); !clash.empty()) {
    korvat::standardError().write(clash);
    return 2;
  }
  korvat::setUpProcessForWrites();
  korvat::PosixFileSystem files;
  const korvat::BatchStreams streams{*input, name, korvat::standardOutput(),
                                     korvat::standardError()};
  return korvat::runBatch(streams, files, line.check);
}

// --help and --version: a text that does not get out is said on standard error.
int answer(const std::string& text, const char* what) {
  korvat::FdSink& out = korvat::standardOutput();
  if (out.write(text)) return 0;
  korvat::standardError().write(std::string("korvat: cannot write the ") + what +
                                " to standard output: " + std::strerror(out.error()) + "\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const korvat::CommandLine line = korvat::parseCommandLine(args);
  switch (line.action) {
    case korvat::CommandLine::Action::Help:
      return answer(korvat::usageText(), "help text");
    case korvat::CommandLine::Action::Version:
      return answer(std::string(korvat::kVersionLine) + "\n", "version line");
    case korvat::CommandLine::Action::Refuse:
      korvat::standardError().write(line.complaint + "\n");
      return 2;
    case korvat::CommandLine::Action::Run:
      break;
  }
  return line.batch ? runBatch(line) : runFullScreen(line.check);
}
