#pragma once
// The keyboard's type-ahead buffer: keys in the order they came, bounded as the
// PC's was (but far more generously). The terminal decodes straight onto its
// end; settle() then takes out each Ctrl+C (a break, never a key) and what
// goes beyond the bound.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/key.h"

namespace korvat {

class TypeAhead {
 public:
  // Ten runs of 100 entries of 65 keys each.
  static constexpr std::size_t kLimit = 65536;

  TypeAhead();

  struct Settled {
    bool brk = false;       // a Ctrl+C was among the new keys
    bool overflow = false;  // keys were dropped, the first time since there was room
  };

  // Where new keys are appended; settle(mark) afterwards with the mark taken first.
  std::vector<Key>& intake() {
    compact();
    return keys_;
  }
  std::size_t mark() const { return keys_.size(); }
  Settled settle(std::size_t mark);

  bool empty() const { return head_ == keys_.size(); }
  std::size_t size() const { return keys_.size() - head_; }
  const Key& front() const { return keys_[head_]; }
  void pop_front() {
    if (++head_ == keys_.size()) clearKept();
  }
  void clear();

  // Plain characters (codes 32-255) at the front: up to `most` of them are
  // appended to `into` and taken; returns how many.
  std::size_t takeChars(std::size_t most, std::string& into);
  // Drops the plain characters at the front.
  void dropChars();

 private:
  void compact();
  void dropCtrlC(std::size_t mark);
  void clearKept() {
    keys_.clear();
    head_ = 0;
  }

  std::vector<Key> keys_;
  std::size_t head_ = 0;  // keys before it are taken
  bool overflowing_ = false;
};

}  // namespace korvat
