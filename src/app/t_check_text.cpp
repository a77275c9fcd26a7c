// The wording of what --check says.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/t_check.h"

namespace korvat {
namespace {

// A T value or a difference: four decimals, or an exponent form when the plain
// form would not fit on a line.
std::string tText(double value, bool withSign) {
  char buffer[64];
  if (std::abs(value) >= 1e7) {
    std::snprintf(buffer, sizeof buffer, withSign ? "%+.4E" : "%.4E", value);
  } else {
    if (std::abs(value) < 0.00005) value = 0;  // no "-0.0000"
    std::snprintf(buffer, sizeof buffer, withSign ? "%+.4f" : "%.4f", value);
  }
  return buffer;
}

// A tail area in plain notation, to four significant digits, without trailing zeros.
std::string areaText(double area) {
  const int exponent = static_cast<int>(std::floor(std::log10(area)));
  const int decimals = std::max(0, 3 - exponent);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, area);
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string checkText(const TCheck& check) {
  switch (check.verdict) {
    case TCheck::Verdict::NoCheck:
      return "NO CHECK APPLIES: " + std::string(check.noCheckReason);
    case TCheck::Verdict::NotOneColumn:
      return "WARNING: ROWS NOT FROM ONE COLUMN OF A T TABLE (TAILS " + areaText(check.lowerArea) +
             " AND " + areaText(check.upperArea) + ")";
    case TCheck::Verdict::Exact:
      break;
  }
  return "EXACT T " + tText(check.exactT, false) + " AT TAIL " + areaText(check.area) +
         " (TWO TAILS " + areaText(2 * check.area) +
         "); LINE - EXACT = " + tText(check.lineMinusExact, true);
}

}  // namespace korvat
