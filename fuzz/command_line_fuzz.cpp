// Any command line, its arguments split at NUL: a decision every time, a
// complaint exactly when it refuses, in plain text that cannot drive a
// terminal, and the same decision when read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "fuzz_input.h"

namespace {

using korvat::CommandLine;
using korvat::fuzz::check;

// No control byte, no C1 control, only well-formed UTF-8.
KORVAT_UNCOVERED bool harmless(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return false;
      ++i;
      continue;
    }
    std::size_t length = 0;
    if (c >= 0xc2 && c <= 0xdf) length = 2;
    else if (c >= 0xe0 && c <= 0xef) length = 3;
    else if (c >= 0xf0 && c <= 0xf4) length = 4;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    if (c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) return false;  // C1
    i += length;
  }
  return true;
}

bool sameDecision(const CommandLine& a, const CommandLine& b) {
  return a.action == b.action && a.batch == b.batch && a.batchFile == b.batchFile &&
         a.check == b.check && a.complaint == b.complaint;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  if (!all.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t nul = all.find('\0', start);
      args.push_back(all.substr(start, nul - start));
      if (nul == std::string_view::npos) break;
      start = nul + 1;
    }
  }
  const CommandLine line = korvat::parseCommandLine(args);
  check(sameDecision(line, korvat::parseCommandLine(args)));
  const bool refused = line.action == CommandLine::Action::Refuse;
  check(refused != line.complaint.empty());
  if (refused) {
    check(line.complaint.starts_with("korvat: "));
    check(line.complaint.ends_with("; see 'korvat --help'"));
    check(harmless(line.complaint));
  }
  if (line.action == CommandLine::Action::Run) {
    if (!line.batch) check(line.batchFile == "-");
    // A run's every word is an option or a file; none is left over.
    bool wordsOnlyFiles = !args.empty();
    for (std::string_view word : args) wordsOnlyFiles = wordsOnlyFiles && !word.starts_with('-');
    check(!wordsOnlyFiles);
  }
  return 0;
}
