#pragma once
// The command line: what the program is asked to do, read from the option
// table before anything else happens.

#include <span>
#include <string>
#include <string_view>

namespace korvat {

inline constexpr const char* kVersionLine = "korvat 1.0";

enum class OptionName { Batch, Check, Help, Version };

// One option as the user types it and as --help shows it.
struct Option {
  OptionName name;
  char shortForm;
  std::string_view longForm;
  std::string_view argument;  // "" when it takes none; shown as [ARGUMENT]: optional
  std::string_view summary;
  std::string_view example;
};

// Summaries may run over lines ("\n"); --help indents each.
inline constexpr Option kOptionTable[] = {
    {OptionName::Batch, 'b', "batch", "FILE",
     "run without a terminal: the answers one a line, five an entry, from FILE\n"
     "(- or none: standard input); the results on standard output",
     "korvat --batch answers.txt"},
    {OptionName::Check, 'c', "check", "",
     "after each result, the exact T from Student's t distribution and whether\n"
     "the two rows come from one column of a t table",
     "korvat --check --batch answers.txt"},
    {OptionName::Help, 'h', "help", "", "show this text and end", "korvat --help"},
    {OptionName::Version, 'V', "version", "", "show the version and end", "korvat --version"},
};

struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  bool batch = false;
  std::string batchFile = "-";
  bool batchFileGiven = false;  // by the option's own value, not by default
  bool check = false;
  std::string complaint;  // Refuse: the line for standard error
};

// The arguments after the program's name.
CommandLine parseCommandLine(std::span<const std::string_view> args);

// What --help shows.
std::string usageText();

}  // namespace korvat
