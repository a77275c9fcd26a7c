#include "console/read_number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "console/powers_of_ten.h"

namespace korvat {

namespace {

constexpr std::size_t kMaxDigits = 18;
constexpr std::int64_t kMaxPower = 306;
// Exponent digits beyond this change nothing: no line is long enough to bring
// the power back within range. Keeps the exponent from overflowing.
constexpr std::int64_t kExponentCap = 100'000'000'000'000'000;

// A cursor over the line; reading past the end yields NUL, which fits nothing.
class Reader {
 public:
  explicit Reader(std::string_view line) : line_(line) {}
  char peek() const { return pos_ < line_.size() ? line_[pos_] : '\0'; }
  void advance() { ++pos_; }
  std::size_t position() const { return pos_; }
  bool accept(char upper) {
    const char c = peek();
    if (c != upper && c != upper - 'A' + 'a') return false;
    advance();
    return true;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int base) {
  int value = base;  // no digit
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

int radixAfterAmpersand(Reader& in) {
  if (in.accept('H')) return 16;
  if (in.accept('B')) return 2;
  if (in.accept('O') || in.accept('Q')) return 8;
  return 8;  // a bare "&"
}

// "&H", "&O", "&Q", "&B" or a bare "&": a 16-bit word taken as signed.
double readRadixWord(Reader& in) {
  const int base = radixAfterAmpersand(in);
  std::uint32_t word = 0;
  bool tooWide = false;
  for (int d = digitValue(in.peek(), base); d >= 0; d = digitValue(in.peek(), base)) {
    in.advance();
    if (tooWide) continue;
    word = word * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    tooWide = word > 0xFFFFu;
  }
  if (tooWide) return 0.0;
  const auto bits = static_cast<std::uint16_t>(word);
  return static_cast<double>(static_cast<std::int16_t>(bits));
}

struct Mantissa {
  std::string digits;           // significant digits, at most one past the limit
  std::size_t significant = 0;  // digits counted from the first non-zero one
  std::int64_t afterPoint = 0;  // digits read after the point
  bool any = false;             // a digit was read at all
};

void readDigitRun(Reader& in, Mantissa& m, bool afterPoint) {
  for (char c = in.peek(); isDecimalDigit(c); c = in.peek()) {
    in.advance();
    m.any = true;
    if (afterPoint) ++m.afterPoint;
    if (c == '0' && m.significant == 0) continue;  // leading zeros are no digits
    ++m.significant;
    if (m.digits.size() <= kMaxDigits) m.digits.push_back(c);
  }
}

// The exponent after "E" or "D"; 0 when no digit follows the letter.
std::int64_t readExponent(Reader& in) {
  if (!in.accept('E') && !in.accept('D')) return 0;
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.advance();
  }
  std::int64_t exponent = 0;
  for (char c = in.peek(); isDecimalDigit(c); c = in.peek()) {
    in.advance();
    if (exponent < kExponentCap) exponent = exponent * 10 + (c - '0');
  }
  return negative ? -exponent : exponent;
}

// Up to 15 digits and 10^15 are exact doubles, so one multiplication or
// division of the two is the correctly rounded value too.
constexpr std::size_t kExactDigits = 15;
constexpr std::int64_t kExactPower = 15;

// digits x 10^power, correctly rounded; beyond the double range the largest
// double, which single precision cannot hold either.
double scaled(const std::string& digits, std::int64_t power) {
  if (digits.size() <= kExactDigits && power >= -kExactPower && power <= kExactPower) {
    std::uint64_t whole = 0;
    for (const char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    const auto w = static_cast<double>(whole);
    const double ten = kPowersOfTen[static_cast<std::size_t>(power < 0 ? -power : power)];
    return power < 0 ? w / ten : w * ten;
  }
  const std::string text = digits + "e" + std::to_string(power);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) return std::numeric_limits<double>::max();
  return value;
}

// The value, and in `power` the place of its last digit.
double readDecimal(Reader& in, std::int64_t& power) {
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.advance();
  }
  Mantissa m;
  readDigitRun(in, m, false);
  if (in.peek() == '.') {
    in.advance();
    readDigitRun(in, m, true);
  }
  if (!m.any) return 0.0;
  power = readExponent(in) - m.afterPoint;
  if (m.significant > kMaxDigits || power > kMaxPower || power < -kMaxPower) return 0.0;
  const double magnitude = m.digits.empty() ? 0.0 : scaled(m.digits, power);
  return negative ? -magnitude : magnitude;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\0'; }

}  // namespace

TypedNumber readTyped(std::string_view line) {
  Reader in(line);
  while (in.peek() == ' ' || in.peek() == '\t' || in.peek() == '\n') in.advance();
  TypedNumber number;
  if (in.peek() == '&') {
    in.advance();
    number.value = readRadixWord(in);
  } else {
    number.value = readDecimal(in, number.lastPlace);
  }
  number.end = in.position();
  return number;
}

double TypedNumber::halfUnit() const { return 0.5 * tenToThe(static_cast<long>(lastPlace)); }

// A NUL is a blank too: the screen shows the character 0 as one.
bool TypedNumber::leavesText(std::string_view line) const {
  for (std::size_t i = end; i < line.size(); ++i)
    if (!isBlank(line[i])) return true;
  return false;
}

std::optional<float> storeSingle(double value) {
  // Half a unit above the largest float: from here on rounding gives infinity.
  constexpr double kOverflowFrom = 0x1.ffffffp127;
  if (!(value > -kOverflowFrom && value < kOverflowFrom)) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace korvat
