#pragma once
// A fixed table that reads as zero and costs memory only where it is written:
// its own anonymous pages, so that a table sized for the worst case dirties,
// in every process, just the pages it uses (zero-filling it would write them
// all).

#include <cstddef>
#include <type_traits>

namespace korvat {

// Zero pages of their own for `bytes`; throws std::bad_alloc.
void* mapZeroPages(std::size_t bytes);
void unmapZeroPages(void* pages, std::size_t bytes) noexcept;

template <typename T, std::size_t N>
class ZeroPages {
  static_assert(std::is_trivial_v<T>);

 public:
  ZeroPages() : data_(static_cast<T*>(mapZeroPages(kBytes))) {}
  ~ZeroPages() { unmapZeroPages(data_, kBytes); }
  ZeroPages(const ZeroPages&) = delete;
  ZeroPages& operator=(const ZeroPages&) = delete;

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  static constexpr std::size_t size() { return N; }
  T* begin() { return data_; }
  T* end() { return data_ + N; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + N; }

 private:
  static constexpr std::size_t kBytes = sizeof(T) * N;
  T* data_;
};

}  // namespace korvat
