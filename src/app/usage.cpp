// The --help text: what the program does, its keys and report, and the option table.
#include "app/command_line.h"

namespace korvat {
namespace {

// The text ends in a newline because the option entries are appended straight after it.
constexpr std::string_view kAbout =
    "Usage: korvat [--check] [--batch [FILE]]\n"
    "       korvat --help | --version\n"
    "\n"
    "KORVAT reads two neighbouring rows of a printed t table (a DF and its T value\n"
    "each) and a desired DF, and gives the T value on the straight line through\n"
    "the two rows: up to 100 entries a run, full-screen in an 80 x 25 terminal.\n"
    "\n"
    "Keys: arrows and Enter in the menu; a number and Enter at a prompt; Ctrl+C ends.\n"
    "Report: each run writes DF and T, a line an entry, to INT_DATA in the current\n"
    "directory. More in the manual: man korvat\n"
    "\n"
    "Options:\n";

constexpr std::string_view kIndent = "      ";

std::string optionText(const Option& option) {
  std::string text = "  -";
  text += option.shortForm;
  text += ", --";
  text += option.longForm;
  if (!option.argument.empty()) text += " [" + std::string(option.argument) + "]";
  text += '\n';
  // The summary may span lines: "A\nB" gives two indented lines, and a final newline adds no blank
  // one.
  std::string_view rest = option.summary;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    text += kIndent;
    text += rest.substr(0, end);
    text += '\n';
    // npos + 1 wraps to 0, so without this test the last line would repeat forever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  text += kIndent;
  text += "example: ";
  text += option.example;
  text += '\n';
  return text;
}

}  // namespace

// Entries follow the order of kOptionTable, so an option added there appears here with no change
// to this function.
std::string usageText() {
  std::string text(kAbout);
  for (const Option& option : kOptionTable) text += optionText(option);
  return text;
}

}  // namespace korvat
