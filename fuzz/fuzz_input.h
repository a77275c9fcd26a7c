#pragma once
// What every fuzz target shares: a broken invariant as a crash that names its
// line, and the input read as a script of bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// For a harness's own checking code: its branches tell the fuzzer nothing
// about the code under test, and the comparison hooks in its loops over the
// screen would cost more than the code under test. The sanitizers still apply.
#define KORVAT_UNCOVERED __attribute__((no_sanitize("coverage")))
// Its small helpers, forced inline: with all the sanitizers' checks in them
// the compiler would otherwise call each one per cell.
#define KORVAT_UNCOVERED_INLINE [[gnu::always_inline]] inline KORVAT_UNCOVERED
// The hottest loops of a harness, over arrays of fixed size with indices
// bounded by construction: no sanitizer at all.
#define KORVAT_UNCHECKED __attribute__((no_sanitize("address", "undefined", "coverage")))

namespace korvat::fuzz {

inline void check(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "%s:%d: invariant broken\n", file, line);
  std::abort();
}

// Past its end the input reads as zeros.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int below(int n) { return byte() % n; }
  std::string text(std::size_t length) {
    std::string s;
    while (s.size() < length && !done()) s.push_back(static_cast<char>(byte()));
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace korvat::fuzz
