#include "platform/vt/terminfo_parse.h"

#include <cstddef>

namespace korvat {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr int kLegacyMagic = 0432;  // numbers of 16 bits
constexpr int kWideMagic = 01036;   // numbers of 32 bits
constexpr std::size_t kHeaderFields = 6;

// The standard capabilities as term(5) numbers them: an entry with more of a
// kind was not made by a compiler of this format.
constexpr int kBooleanCapabilities = 44;
constexpr int kNumberCapabilities = 39;
constexpr int kStringCapabilities = 414;

// The positions of the capabilities read.
constexpr std::size_t kBce = 28;     // booleans
constexpr std::size_t kColors = 13;  // numbers
constexpr std::size_t kCsr = 3;      // strings
constexpr std::size_t kSmcup = 28;
constexpr std::size_t kRmcup = 40;

// An offset or a number below zero: absent (-1) or cancelled (-2).
constexpr int kAbsent = -1;
constexpr int kCancelled = -2;

// The format is little-endian whatever the machine.
int int16At(Bytes bytes, std::size_t at) {
  return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

int int32At(Bytes bytes, std::size_t at) {
  const auto value = static_cast<std::uint32_t>(bytes[at]) | (std::uint32_t{bytes[at + 1]} << 8) |
                     (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
  return static_cast<std::int32_t>(value);
}

// The entry's sections, each bounds-checked against the bytes there are.
struct Sections {
  Bytes booleans;
  Bytes numbers;
  std::size_t numberBytes = 2;
  Bytes offsets;
  Bytes table;
};

// The next `count` bytes from `at` on, if the entry holds them.
std::optional<Bytes> take(Bytes entry, std::size_t& at, std::size_t count) {
  if (count > entry.size() - at) return std::nullopt;
  const Bytes part = entry.subspan(at, count);
  at += count;
  return part;
}

struct Header {
  int magic, names, booleans, numbers, strings, tableBytes;
};

std::optional<Header> headerOf(Bytes entry) {
  if (entry.size() < 2 * kHeaderFields) return std::nullopt;
  const Header h{int16At(entry, 0), int16At(entry, 2), int16At(entry, 4),
                 int16At(entry, 6), int16At(entry, 8), int16At(entry, 10)};
  const bool known = h.magic == kLegacyMagic || h.magic == kWideMagic;
  const bool inRange = h.names > 0 && h.booleans >= 0 && h.booleans <= kBooleanCapabilities &&
                       h.numbers >= 0 && h.numbers <= kNumberCapabilities && h.strings >= 0 &&
                       h.strings <= kStringCapabilities && h.tableBytes >= 0;
  if (!known || !inRange) return std::nullopt;
  return h;
}

std::optional<Sections> sectionsOf(Bytes entry) {
  const std::optional<Header> h = headerOf(entry);
  if (!h) return std::nullopt;
  Sections s;
  s.numberBytes = h->magic == kWideMagic ? 4 : 2;
  std::size_t at = 2 * kHeaderFields;
  const std::optional<Bytes> names = take(entry, at, static_cast<std::size_t>(h->names));
  if (!names || names->back() != 0) return std::nullopt;
  const std::optional<Bytes> booleans = take(entry, at, static_cast<std::size_t>(h->booleans));
  // The numbers start on an even byte.
  if (!booleans || (at % 2 != 0 && !take(entry, at, 1))) return std::nullopt;
  const std::optional<Bytes> numbers =
      take(entry, at, static_cast<std::size_t>(h->numbers) * s.numberBytes);
  const std::optional<Bytes> offsets =
      numbers ? take(entry, at, static_cast<std::size_t>(h->strings) * 2) : std::nullopt;
  const std::optional<Bytes> table =
      offsets ? take(entry, at, static_cast<std::size_t>(h->tableBytes)) : std::nullopt;
  if (!table) return std::nullopt;
  s.booleans = *booleans;
  s.numbers = *numbers;
  s.offsets = *offsets;
  s.table = *table;
  return s;
}

// Every string offset absent, cancelled, or at a string that ends inside the table.
bool stringsWithinTable(const Sections& s) {
  std::size_t ends = 0;  // one past the table's last NUL
  for (std::size_t i = s.table.size(); i > 0; --i) {
    if (s.table[i - 1] == 0) {
      ends = i;
      break;
    }
  }
  for (std::size_t i = 0; i < s.offsets.size(); i += 2) {
    const int offset = int16At(s.offsets, i);
    if (offset == kAbsent || offset == kCancelled) continue;
    if (offset < 0 || static_cast<std::size_t>(offset) >= ends) return false;
  }
  return true;
}

bool flag(const Sections& s, std::size_t index) {
  return index < s.booleans.size() && s.booleans[index] == 1;
}

// -1 where the entry has no such number or cancels it.
int number(const Sections& s, std::size_t index) {
  if (index >= s.numbers.size() / s.numberBytes) return kAbsent;
  const std::size_t at = index * s.numberBytes;
  const int value = s.numberBytes == 4 ? int32At(s.numbers, at) : int16At(s.numbers, at);
  return value < 0 ? kAbsent : value;
}

bool hasString(const Sections& s, std::size_t index) {
  return index < s.offsets.size() / 2 && int16At(s.offsets, index * 2) >= 0;
}

}  // namespace

std::optional<TerminfoCapabilities> parseTerminfo(std::span<const std::uint8_t> entry) {
  const std::optional<Sections> s = sectionsOf(entry);
  if (!s || !stringsWithinTable(*s)) return std::nullopt;
  return TerminfoCapabilities{
      .backColourErase = flag(*s, kBce),
      .scrollRegion = hasString(*s, kCsr),
      .alternateScreen = hasString(*s, kSmcup) && hasString(*s, kRmcup),
      .colours = number(*s, kColors),
  };
}

}  // namespace korvat
