#include "app/command_line.h"

#include <optional>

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

// The length of the UTF-8 sequence at `i`, 0 when the bytes there are not
// one, or are a C1 control (which some terminals obey).
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned least = 0;  // the smallest code point of that length: no overlong forms
  if (lead >= 0xc2 && lead <= 0xdf) length = 2, least = 0xa0;
  else if (lead >= 0xe0 && lead <= 0xef) length = 3, least = 0x800;
  else if (lead >= 0xf0 && lead <= 0xf4) length = 4, least = 0x10000;
  if (length == 0 || i + length > s.size()) return 0;
  unsigned code = lead & (0x7fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3fu);
  }
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

// A byte the terminal must not get as it is: \n, \t and the like, \033, \xff.
std::string escaped(unsigned char c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  constexpr const char* kDigits = "0123456789abcdef";
  if (c < 0x20 || c == 0x7f)
    return {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
            static_cast<char>('0' + (c & 7))};
  return {'\\', 'x', kDigits[c >> 4], kDigits[c & 15]};
}

// An argument as a complaint shows it: what the user typed, but never a byte
// that could drive the terminal.
std::string quoted(std::string_view text) {
  std::string shown = "'";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? utf8Length(text, i) : 0) {
      shown += text.substr(i, length);
      i += length;
    } else {
      shown += escaped(c);
      ++i;
    }
  }
  return shown + "'";
}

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
  std::string_view take() { return args_[next_++]; }
  // The next word when it can be an option's value: "-" or not an option.
  std::optional<std::string_view> takeValue() {
    if (done()) return std::nullopt;
    const std::string_view word = args_[next_];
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
  const std::string_view name =
      word.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
  const Option* option = findLong(name);
  if (option == nullptr) return refuse("unknown option " + quoted(word));
  std::optional<std::string_view> value;
  if (equals != std::string_view::npos) {
    if (option->argument.empty()) return refuse("option " + quoted(name) + " takes no value");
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
    if (option == nullptr) return refuse("unknown option " + quoted(std::string("-") + word[i]));
    std::optional<std::string_view> value;
    if (!option->argument.empty() && i + 1 == word.size()) value = words.takeValue();
    if (apply(*option, value, line)) return line;
  }
  return std::nullopt;
}

// A word after "--": the batch's FILE when --batch came without one.
std::optional<CommandLine> takeOperand(std::string_view word, bool& fileTaken, CommandLine& line) {
  if (!line.batch || fileTaken) return refuse("unexpected argument " + quoted(word));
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
      fileTaken = line.batchFileGiven;
    } else if (word.starts_with("--")) {
      decided = takeLong(word, words, line);
    } else if (word.size() > 1 && word.starts_with('-')) {
      decided = takeShort(word, words, line);
    } else {
      decided = refuse("unexpected argument " + quoted(word));
    }
    if (decided) return *decided;
  }
  return line;
}

}  // namespace korvat
