// Any bytes read as a compiled terminfo entry: no read outside them (the
// sanitizers), a number of colours that is a count or -1, and for an entry
// that is read, what follows it (an extended section, or anything) changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "platform/vt/terminfo_parse.h"

namespace {

using korvat::parseTerminfo;
using korvat::TerminfoCapabilities;
using korvat::fuzz::check;

bool same(const TerminfoCapabilities& a, const TerminfoCapabilities& b) {
  return a.backColourErase == b.backColourErase && a.scrollRegion == b.scrollRegion &&
         a.alternateScreen == b.alternateScreen && a.colours == b.colours;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<TerminfoCapabilities> caps =
      parseTerminfo(std::span<const std::uint8_t>(data, size));
  if (!caps) return 0;
  check(caps->colours >= -1);
  // The input again with its first bytes after it.
  std::vector<std::uint8_t> longer(data, data + size);
  longer.insert(longer.end(), data, data + (size < 64 ? size : 64));
  const std::optional<TerminfoCapabilities> again = parseTerminfo(longer);
  check(again.has_value() && same(*caps, *again));
  return 0;
}
