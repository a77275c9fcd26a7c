#include "console/sixteen_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace korvat {
namespace {

constexpr std::uint32_t kLimb = 1'000'000'000;  // nine decimal digits a limb
constexpr std::size_t kLimbDigits = 9;
constexpr std::size_t kSignificant = 16;
constexpr std::uint32_t kMostPowerOfFive = 1'220'703'125;  // 5^13, the largest in 32 bits
constexpr int kMostFivesAtOnce = 13;
constexpr int kMostTwosAtOnce = 31;

// An exact whole number in base 10^9: a single's mantissa times up to 2^104, or
// times up to 5^149 (112 digits).
class BigDecimal {
 public:
  // A mantissa: below 2^24, one limb.
  explicit BigDecimal(std::uint32_t value) : limbs_{value} {}

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    for (; carry != 0; carry /= kLimb) limbs_[size_++] = static_cast<std::uint32_t>(carry % kLimb);
  }

  // Its decimal digits, most significant first, without leading zeros; their count.
  std::size_t digits(char* out) const {
    std::size_t n = 0;
    for (std::uint32_t top = limbs_[size_ - 1]; top != 0; top /= 10) ++n;
    writeLimb(limbs_[size_ - 1], out, n);
    for (std::size_t i = size_ - 1; i-- > 0;) {
      writeLimb(limbs_[i], out + n + (size_ - 2 - i) * kLimbDigits, kLimbDigits);
    }
    return n + (size_ - 1) * kLimbDigits;
  }

 private:
  static void writeLimb(std::uint32_t limb, char* out, std::size_t width) {
    for (std::size_t i = width; i-- > 0; limb /= 10) out[i] = static_cast<char>('0' + limb % 10);
  }

  std::array<std::uint32_t, 14> limbs_{};
  std::size_t size_ = 1;
};

// Rounds digits[0..count) to sixteen, ties to even; true where it carried out
// of the top (the digits are then 1 and zeros).
bool roundToSixteen(char* digits, std::size_t count) {
  if (count <= kSignificant) return false;
  const char first = digits[kSignificant];
  bool beyond = false;
  for (std::size_t i = kSignificant + 1; i < count && !beyond; ++i) beyond = digits[i] != '0';
  const bool odd = (digits[kSignificant - 1] - '0') % 2 != 0;
  if (first < '5' || (first == '5' && !beyond && !odd)) return false;
  for (std::size_t i = kSignificant; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits[0] = '1';
  return true;
}

}  // namespace

// The value is m x 2^e exactly; for e < 0 that is m x 5^-e / 10^-e, a whole
// number of at most 112 digits and a point.
SixteenDigits sixteenDigits(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t biased = bits >> 23 & 0xFF;
  const std::uint32_t mantissa = bits & 0x7FFFFF;
  const std::uint32_t m = biased == 0 ? mantissa : mantissa | 0x800000;
  int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  BigDecimal whole(m);
  int shift = 0;  // value = whole x 10^shift
  if (e >= 0) {
    for (; e > 0; e -= kMostTwosAtOnce) {
      whole.multiply(std::uint32_t{1} << std::min(e, kMostTwosAtOnce));
    }
  } else {
    shift = e;
    for (int fives = -e; fives > 0; fives -= kMostFivesAtOnce) {
      std::uint32_t factor = kMostPowerOfFive;
      if (fives < kMostFivesAtOnce) {
        factor = 1;
        for (int i = 0; i < fives; ++i) factor *= 5;
      }
      whole.multiply(factor);
    }
  }
  std::array<char, 128> text{};
  const std::size_t count = whole.digits(text.data());
  SixteenDigits result;
  result.pointPos = static_cast<int>(count) + shift;
  if (roundToSixteen(text.data(), count)) ++result.pointPos;
  std::size_t kept = std::min(count, kSignificant);
  while (kept > 0 && text[kept - 1] == '0') --kept;
  result.digits.assign(text.data(), kept);
  return result;
}

}  // namespace korvat
