#pragma once
// Compiled terminfo entries (term(5)) made by the tests, and the few
// capabilities read from one spelt out for failure messages.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/vt/terminal_profile.h"

namespace korvat::testing {

// The standard positions of the capabilities the program reads.
inline constexpr int kBceFlag = 28;
inline constexpr int kColorsNumber = 13;
inline constexpr int kCsrString = 3;
inline constexpr int kSmcupString = 28;
inline constexpr int kRmcupString = 40;

// Byte offsets of the header's counts.
inline constexpr std::size_t kNamesSizeField = 2;
inline constexpr std::size_t kBooleanCountField = 4;
inline constexpr std::size_t kNumberCountField = 6;
inline constexpr std::size_t kStringCountField = 8;
inline constexpr std::size_t kTableSizeField = 10;
inline constexpr std::size_t kHeaderBytes = 12;

// One entry; every capability not set here is absent.
struct CompiledEntry {
  bool wideNumbers = false;  // the format with 32-bit numbers
  std::string names = "korvat-test|made by a test";
  int booleanCount = 38;
  int numberCount = 15;
  int stringCount = 413;
  std::map<int, std::uint8_t> booleans;  // 1 true, 0xFE cancelled
  std::map<int, std::int32_t> numbers;   // -2 cancelled
  std::map<int, std::string> strings;
  std::set<int> cancelledStrings;
  // Where names and booleans end on an odd byte: the padding byte written.
  bool padded = true;

  std::vector<std::uint8_t> bytes() const;
};

// An xterm-like entry: bce, colors#8, csr, smcup and rmcup.
CompiledEntry xtermLikeEntry();

// A header field (a little-endian 16-bit count) overwritten.
void setField(std::vector<std::uint8_t>& bytes, std::size_t field, int value);
int fieldOf(const std::vector<std::uint8_t>& bytes, std::size_t field);

// "none", or e.g. "bce csr smcup/rmcup colors#8".
std::string spelt(const std::optional<TerminfoCapabilities>& caps);

}  // namespace korvat::testing
