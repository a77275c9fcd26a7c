#pragma once
// 16-bit arguments for randomized tests: the screen's edges, small values
// around the screen, and anything at all, from a fixed seed.

#include <cstdint>
#include <iterator>
#include <random>

namespace korvat::testing {

class RandomArguments {
 public:
  explicit RandomArguments(unsigned seed) : rng_(seed) {}

  std::int16_t next() {
    static constexpr std::int16_t kEdges[] = {-32768, -32767, -1, 0,  1,  2,     3,    24,
                                              25,     26,     79, 80, 81, 32766, 32767};
    switch (pick(4)) {
      case 0:
        return kEdges[pick(std::size(kEdges))];
      case 1:
        return inRange(-20, 110);
      case 2:
        return inRange(-300, 300);
      default:
        return inRange(-32768, 32767);
    }
  }

  // Mostly values a caller would pass: a row, column or size on the screen.
  std::int16_t onScreen() { return pick(8) == 0 ? next() : inRange(0, 30); }

  std::int16_t inRange(int lo, int hi) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(lo, hi)(rng_));
  }
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

 private:
  std::mt19937 rng_;
};

}  // namespace korvat::testing
