/*
 * Turns the program's arguments into one CommandLine, reading them from left to right.
 * parseCommandLine() hands words to a helper for long options, short options or operands, and the
 * helpers record what they find in the shared `line`. A helper that returns a CommandLine ends the
 * parse at once, so later words go unread: "--help --bogus" asks for help, while "--bogus --help"
 * is refused.
 */
#include "app/command_line.h"

#include <optional>

#include "platform/shown_text.h"

namespace korvat {
namespace {

const Option* findLong(std::string_view name) {
  for (const Option& option : kOptionTable)
    if (option.longForm == name) return &option;
  return nullptr;
}

const Option* findShort(char c) {
  for (const Option& option : kOptionTable)
    if (option.shortForm == c) return &option;
  return nullptr;
}

// Starts from a fresh CommandLine, so options already applied do not show in a refusal.
CommandLine refuse(const std::string& why) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.complaint = "korvat: " + why + "; see 'korvat --help'";
  return line;
}

// The words of a command line, taken one at a time.
class Words {
 public:
  explicit Words(std::span<const std::string_view> args) : args_(args) {}
  bool done() const { return next_ >= args_.size(); }
  // Call only while done() is false: the index is not checked here.
  std::string_view take() { return args_[next_++]; }
  // The next word when it can be an option's value: "-" or not an option.
  std::optional<std::string_view> takeValue() {
    if (done()) return std::nullopt;
    const std::string_view word = args_[next_];
    // The word is left in place, so in "--batch --check" the second word is still parsed as an
    // option of its own.
    if (word != "-" && word.starts_with('-')) return std::nullopt;
    ++next_;
    return word;
  }

 private:
  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
};

// Applies one option; true when the command line is decided by it.
bool apply(const Option& option, std::optional<std::string_view> value, CommandLine& line) {
  switch (option.name) {
    case OptionName::Batch:
      line.batch = true;
      line.batchFile = value ? std::string(*value) : "-";
      // Kept apart from batchFile, since "--batch -" and a bare "--batch" both store "-" but only
      // the first counts as a file given.
      line.batchFileGiven = value.has_value();
      return false;
    case OptionName::Check:
      line.check = true;
      return false;
    case OptionName::Help:
      line.action = CommandLine::Action::Help;
      return true;
    case OptionName::Version:
      line.action = CommandLine::Action::Version;
      return true;
  }
  return false;
}

// A long option, "--name" or "--name=value"; nullopt when it went well.
std::optional<CommandLine> takeLong(std::string_view word, Words& words, CommandLine& line) {
  const std::size_t equals = word.find('=');
  // In "--batch=a.txt" the '=' is at index 7, so the name is the 5 characters from index 2,
  // "batch", and the value starts at index 8.
  const std::string_view name =
      word.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
  const Option* option = findLong(name);
  if (option == nullptr) return refuse("unknown option " + quotedText(word));
  std::optional<std::string_view> value;
  if (equals != std::string_view::npos) {
    if (option->argument.empty()) return refuse("option " + quotedText(name) + " takes no value");
    value = word.substr(equals + 1);
  } else if (!option->argument.empty()) {
    value = words.takeValue();
  }
  if (apply(*option, value, line)) return line;
  return std::nullopt;
}

// Short options, one or more after one "-" ("-cb"); the last may take the next word.
std::optional<CommandLine> takeShort(std::string_view word, Words& words, CommandLine& line) {
  for (std::size_t i = 1; i < word.size(); ++i) {
    const Option* option = findShort(word[i]);
    if (option == nullptr)
      return refuse("unknown option " + quotedText(std::string("-") + word[i]));
    std::optional<std::string_view> value;
    // In "-cb a.txt" the b comes last and takes "a.txt"; in "-bc a.txt" it does not, so b gets no
    // value and "a.txt" is then refused as unexpected.
    if (!option->argument.empty() && i + 1 == word.size()) value = words.takeValue();
    if (apply(*option, value, line)) return line;
  }
  return std::nullopt;
}

// A word after "--": the batch's FILE when --batch came without one.
std::optional<CommandLine> takeOperand(std::string_view word, bool& fileTaken, CommandLine& line) {
  if (!line.batch || fileTaken) return refuse("unexpected argument " + quotedText(word));
  fileTaken = true;
  line.batchFile = std::string(word);
  return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  Words words(args);
  bool optionsEnded = false;
  bool fileTaken = false;
  while (!words.done()) {
    const std::string_view word = words.take();
    std::optional<CommandLine> decided;
    if (optionsEnded) {
      decided = takeOperand(word, fileTaken, line);
    } else if (word == "--") {
      optionsEnded = true;
      // "--batch a.txt -- b.txt" is refused because the option already has its file, while
      // "--batch -- b.txt" takes b.txt.
      fileTaken = line.batchFileGiven;
    } else if (word.starts_with("--")) {
      decided = takeLong(word, words, line);
    } else if (word.size() > 1 && word.starts_with('-')) {
      decided = takeShort(word, words, line);
    } else {
      decided = refuse("unexpected argument " + quotedText(word));
    }
    if (decided) return *decided;
  }
  return line;
}

}  // namespace korvat
