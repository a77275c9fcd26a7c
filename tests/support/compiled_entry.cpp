/*
 * Builds compiled terminfo entries in memory for tests. CompiledEntry::bytes() writes the header,
 * names, booleans, numbers, string offsets and string table in that order, with 16-bit and 32-bit
 * values low byte first. setField() and fieldOf() then work on the finished bytes, to change or
 * read a single header count.
 */
#include "support/compiled_entry.h"

namespace korvat::testing {
namespace {

void put16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

}  // namespace

std::vector<std::uint8_t> CompiledEntry::bytes() const {
  // The table is gathered first because its size stands in the header and the offsets come before
  // it. In xtermLikeEntry() string 1 takes bytes 0 and 1, so string 3 starts at offset 2.
  std::string table;
  std::vector<int> offsets;
  for (int i = 0; i < stringCount; ++i) {
    if (const auto text = strings.find(i); text != strings.end()) {
      offsets.push_back(static_cast<int>(table.size()));
      table.append(text->second).push_back('\0');
    } else {
      // -2 marks a cancelled string, -1 an absent one. A string that also has a text never gets
      // here.
      offsets.push_back(cancelledStrings.contains(i) ? -2 : -1);
    }
  }
  std::vector<std::uint8_t> out;
  put16(out, wideNumbers ? 01036 : 0432);
  put16(out, static_cast<int>(names.size()) + 1);
  put16(out, booleanCount);
  put16(out, numberCount);
  put16(out, stringCount);
  put16(out, static_cast<int>(table.size()));
  out.insert(out.end(), names.begin(), names.end());
  out.push_back(0);
  for (int i = 0; i < booleanCount; ++i) {
    const auto value = booleans.find(i);
    out.push_back(value == booleans.end() ? 0 : value->second);
  }
  // Numbers start on an even byte. With the default names and counts, 12 + 27 + 38 = 77 bytes
  // precede them, so one zero is added.
  if (out.size() % 2 != 0 && padded) out.push_back(0);
  for (int i = 0; i < numberCount; ++i) {
    const auto value = numbers.find(i);
    const std::int32_t n = value == numbers.end() ? -1 : value->second;
    if (wideNumbers) {
      put32(out, n);
    } else {
      put16(out, n);
    }
  }
  for (const int offset : offsets) put16(out, offset);
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

CompiledEntry xtermLikeEntry() {
  CompiledEntry entry;
  entry.booleans = {{0, 1}, {kBceFlag, 1}};
  entry.numbers = {{0, 80}, {2, 24}, {kColorsNumber, 8}};
  entry.strings = {{1, "\a"},
                   {kCsrString, "\x1b[%i%p1%d;%p2%dr"},
                   {kSmcupString, "\x1b[?1049h"},
                   {kRmcupString, "\x1b[?1049l"}};
  return entry;
}

// Nothing else is adjusted, so a count can be made to disagree with the data behind it. Both bytes
// must exist.
void setField(std::vector<std::uint8_t>& bytes, std::size_t field, int value) {
  bytes[field] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[field + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int fieldOf(const std::vector<std::uint8_t>& bytes, std::size_t field) {
  // The cast carries the sign: FF FF reads as -1, not 65535.
  return static_cast<std::int16_t>(bytes[field] | (bytes[field + 1] << 8));
}

std::string spelt(const std::optional<TerminfoCapabilities>& caps) {
  if (!caps) return "none";
  std::string text;
  if (caps->backColourErase) text += "bce ";
  if (caps->scrollRegion) text += "csr ";
  if (caps->alternateScreen) text += "smcup/rmcup ";
  return text + "colors#" + std::to_string(caps->colours);
}

}  // namespace korvat::testing
