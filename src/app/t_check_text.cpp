// The wording of what --check says.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/t_check.h"

namespace korvat {
namespace {

// Below this an area's four digits go into an exponent form, so that its
// text stays short.
constexpr double kLeastPlainArea = 1e-4;
constexpr double kLeastExponentT = 1e7;

// As printf's "%.*f" for |value| * 10^decimals below 2^53, without its
// multiple-precision arithmetic, which was most of the check's time.
void appendFixed(std::string& out, double value, int decimals, bool withSign) {
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  auto units = static_cast<std::uint64_t>(std::nearbyint(std::abs(value) * scale));
  char digits[32];
  char* p = digits + sizeof digits;
  for (int place = 0; units != 0 || place <= decimals; ++place) {
    if (place == decimals && decimals > 0) *--p = '.';
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  // No "-0.0000": the sign of what rounds to 0 is +.
  const bool zero = std::abs(value) * scale < 0.5;
  if (value < 0 && !zero) out += '-';
  else if (withSign) out += '+';
  out.append(p, digits + sizeof digits);
}

// Four decimals, or an exponent form when the plain form would not fit on a line.
void appendT(std::string& out, double value, bool withSign) {
  if (std::abs(value) < kLeastExponentT) return appendFixed(out, value, 4, withSign);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, withSign ? "%+.4E" : "%.4E", value);
  out += buffer;
}

// Four significant digits without trailing zeros: plain, or below 0.0001 as 1.234E-05.
void appendArea(std::string& out, double area) {
  const std::size_t start = out.size();
  if (area < kLeastPlainArea) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3E", area);
    std::string text = buffer;
    const std::size_t e = text.find('E');
    std::size_t end = text.find_last_not_of('0', e - 1) + 1;
    if (text[end - 1] == '.') --end;
    out += text.erase(end, e - end);
    return;
  }
  int decimals = 3;  // for an area from 1 to 10
  for (double power = 1; area < power && decimals < 7; power /= 10) ++decimals;
  appendFixed(out, area, decimals, false);
  if (out.find('.', start) == std::string::npos) return;
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
}

std::string exactText(const TCheck& check, bool withTwoTails) {
  std::string text = "EXACT T ";
  text.reserve(96);
  appendT(text, check.exactT, false);
  text += " AT TAIL ";
  appendArea(text, check.area);
  if (withTwoTails) {
    text += " (TWO TAILS ";
    appendArea(text, 2 * check.area);
    text += ')';
  }
  text += "; LINE - EXACT = ";
  appendT(text, check.lineMinusExact, true);
  return text;
}

// The fewest significant digits that store as the value, a whole part of up
// to nine digits written out: 2.042, 30, 1E+10.
std::string storedFigure(float value) {
  int wholeDigits = 1;
  for (float rest = std::abs(value); rest >= 10 && wholeDigits < 10; rest /= 10) ++wholeDigits;
  char buffer[32];
  int length = 0;
  for (int digits = wholeDigits <= 9 ? wholeDigits : 1; digits <= 9; ++digits) {
    length = std::snprintf(buffer, sizeof buffer, "%.*G", digits, static_cast<double>(value));
    float back = 0;
    const char* end = buffer + length;
    if (std::from_chars(buffer, end, back).ptr == end && back == value) break;
  }
  return {buffer, static_cast<std::size_t>(length)};
}

// A byte of an answer as the check line shows it: printable ASCII as it is,
// the rest escaped, so that nothing in it can drive a terminal.
std::string shownByte(unsigned char c) {
  if (c == '\\' || c == '"') return {'\\', static_cast<char>(c)};
  if (c >= 0x20 && c < 0x7f) return {static_cast<char>(c)};
  if (c == '\t') return "\\t";
  constexpr const char* kDigits = "0123456789abcdef";
  return {'\\', 'x', kDigits[c >> 4], kDigits[c & 15]};
}

// The answer without its outer blanks, escaped, within `room` characters:
// a longer one keeps its start, where the number is, and ends in "...".
std::string shownAnswer(std::string_view answer, std::size_t room) {
  const std::size_t first = answer.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  answer = answer.substr(first, answer.find_last_not_of(" \t") + 1 - first);
  std::string shown;
  std::size_t fitsWithDots = 0;  // the length of what still leaves room for "..."
  for (const char c : answer) {
    shown += shownByte(static_cast<unsigned char>(c));
    if (shown.size() + 3 <= room) fitsWithDots = shown.size();
    if (shown.size() > room) break;
  }
  if (shown.size() <= room) return shown;
  return shown.substr(0, fitsWithDots) + "...";
}

}  // namespace

std::string misreadText(std::string_view answer, float readAs) {
  const std::string head = "WARNING: \"";
  const std::string tail = "\" WAS READ AS " + storedFigure(readAs);
  return head + shownAnswer(answer, kCheckTextWidth - head.size() - tail.size()) + tail;
}

std::string tFigure(double value, bool withSign) {
  std::string text;
  appendT(text, value, withSign);
  return text;
}

std::string areaFigure(double area) {
  std::string text;
  appendArea(text, area);
  return text;
}

std::string checkText(const TCheck& check) {
  switch (check.verdict) {
    case TCheck::Verdict::NoCheck:
      return "NO CHECK APPLIES: " + std::string(check.noCheckReason);
    case TCheck::Verdict::NotOneColumn:
      return "WARNING: ROWS NOT FROM ONE COLUMN OF A T TABLE (TAILS " +
             areaFigure(check.lowerArea) + " AND " + areaFigure(check.upperArea) + ")";
    case TCheck::Verdict::Exact:
      break;
  }
  // The two-tail area is twice the one printed before it: what goes when the
  // figures are long.
  std::string text = exactText(check, true);
  return text.size() <= kCheckTextWidth ? text : exactText(check, false);
}

}  // namespace korvat
