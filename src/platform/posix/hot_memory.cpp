#include "platform/posix/hot_memory.h"

#include <cstddef>
#include <cstdint>

// The bounds of the code laid out for keys: that of a typed character, then
// that of the other common keys. Each returns its own number, so that no pass
// folds them into one address.
extern "C" {
[[gnu::noinline, gnu::used]] int korvat_hot_text_begin() { return 1; }
[[gnu::noinline, gnu::used]] int korvat_hot_text_end() { return 2; }
[[gnu::noinline, gnu::used]] int korvat_warm_text_end() { return 3; }
}

namespace korvat {
namespace {

// Beyond these the layout is not the one the markers bound (a link without
// the ordering puts them side by side) or the stack is not the session's.
// The build's one figure for it, which tests/hot_text_test.sh checks the
// layout against.
constexpr std::size_t kMostText = KORVAT_MOST_HOT_TEXT;
constexpr std::size_t kMostStack = std::size_t{32} * 1024;
constexpr std::size_t kLine = 64;

const char* gStackTop = nullptr;

std::uintptr_t number(const char* at) { return reinterpret_cast<std::uintptr_t>(at); }
const char* code(int (*function)()) { return reinterpret_cast<const char*>(function); }

template <bool kForWriting>
void prefetch(const char* from, const char* to, std::size_t most) {
  if (number(to) <= number(from) || number(to) - number(from) > most) return;
  const char* first = from - number(from) % kLine;
  for (std::size_t at = 0; at < number(to) - number(first); at += kLine) {
#if defined(__GNUC__)
    __builtin_prefetch(first + at, kForWriting ? 1 : 0, 3);
#endif
  }
}

}  // namespace

void markHotStack(std::initializer_list<std::pair<const void*, std::size_t>> objects) {
  for (const auto& [object, size] : objects) {
    const char* end = static_cast<const char*>(object) + size;
    if (number(end) > number(gStackTop)) gStackTop = end;
  }
}

void warmHotMemory(bool typedCharacter) {
  prefetch<false>(code(korvat_hot_text_begin), code(korvat_hot_text_end), kMostText);
  if (!typedCharacter) {
    prefetch<false>(code(korvat_hot_text_end), code(korvat_warm_text_end), kMostText);
  }
#if defined(__GNUC__)
  prefetch<true>(static_cast<const char*>(__builtin_frame_address(0)), gStackTop, kMostStack);
#endif
}

}  // namespace korvat
