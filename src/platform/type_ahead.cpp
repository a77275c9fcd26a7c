#include "platform/type_ahead.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace korvat {
namespace {

constexpr Key kCtrlC{Key::Kind::Char, 3, 0, 0};
static_assert(sizeof(Key) == sizeof(std::uint32_t));
// Storage kept after the buffer is emptied on purpose; more is given back.
constexpr std::size_t kKeptCapacity = 4096;

bool isPlainChar(const Key& k) { return k.kind == Key::Kind::Char && k.code >= 0x20; }

// Keys are compared as words: this runs over every key of a paste.
bool holdsCtrlC(const Key* from, const Key* to) {
  constexpr auto ctrlC = std::bit_cast<std::uint32_t>(kCtrlC);
  bool found = false;
  for (; from != to; ++from) found |= std::bit_cast<std::uint32_t>(*from) == ctrlC;
  return found;
}

const Key* endOfPlainChars(const Key* from, const Key* to) {
  while (from != to && isPlainChar(*from)) ++from;
  return from;
}

}  // namespace

// No storage until keys come: reserved at start, it would sit between the
// heap's first blocks and dirty a page of its own in every process.
TypeAhead::TypeAhead() = default;

TypeAhead::Settled TypeAhead::settle(std::size_t mark) {
  Settled s;
  if (holdsCtrlC(keys_.data() + mark, keys_.data() + keys_.size())) {
    dropCtrlC(mark);
    s.brk = true;
  }
  if (size() > kLimit) {
    keys_.resize(head_ + kLimit);
    s.overflow = !overflowing_;
    overflowing_ = true;
  } else if (keys_.size() > mark) {
    overflowing_ = false;  // there was room for all that came
  }
  if (empty()) clearKept();
  return s;
}

// Apart from settle(), which most keys run without it: the code a key runs
// stays on few cache lines.
[[gnu::noinline]] void TypeAhead::dropCtrlC(std::size_t mark) {
  const auto fresh = keys_.begin() + static_cast<std::ptrdiff_t>(mark);
  keys_.erase(std::remove(fresh, keys_.end(), kCtrlC), keys_.end());
}

void TypeAhead::compact() {
  if (head_ == 0) return;
  keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
}

void TypeAhead::clear() {
  clearKept();
  if (keys_.capacity() > kKeptCapacity) {
    keys_.shrink_to_fit();
    keys_.reserve(kKeptCapacity);
  }
}

std::size_t TypeAhead::takeChars(std::size_t most, std::string& into) {
  const Key* first = keys_.data() + head_;
  const Key* end = endOfPlainChars(first, first + std::min(most, size()));
  for (const Key* k = first; k != end; ++k) into.push_back(static_cast<char>(k->code));
  const auto taken = static_cast<std::size_t>(end - first);
  head_ += taken;
  if (empty()) clearKept();
  return taken;
}

void TypeAhead::dropChars() {
  const Key* first = keys_.data() + head_;
  head_ += static_cast<std::size_t>(endOfPlainChars(first, keys_.data() + keys_.size()) - first);
  if (empty()) clearKept();
}

}  // namespace korvat
