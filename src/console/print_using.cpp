#include "console/print_using.h"

#include <cmath>
#include <utility>

#include "console/sixteen_digits.h"

namespace korvat {

namespace {

// A value as sign, significant digits without leading or trailing zeros, and
// the place of the point: value = 0.DIGITS x 10^pointPos.
struct DecimalForm {
  bool negative = false;
  std::string digits;
  int pointPos = 0;
  // Storing never yields these (it is an overflow), but the text stays total.
  std::string_view nonFinite;  // "INF" or "NAN"
};

DecimalForm sixteenDigitForm(float value) {
  DecimalForm form;
  form.negative = value < 0;
  const float magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) {
    form.nonFinite = std::isnan(magnitude) ? "NAN" : "INF";
    return form;
  }
  if (magnitude == 0) return form;
  SixteenDigits digits = sixteenDigits(magnitude);
  form.digits = std::move(digits.digits);
  form.pointPos = digits.pointPos;
  return form;
}

std::string zeros(int count) { return std::string(static_cast<std::size_t>(count), '0'); }

// "d.dddE+ddd": one digit, the others after the point, a three-digit exponent.
std::string scientificText(const DecimalForm& form) {
  std::string text = form.digits.substr(0, 1);
  if (form.digits.size() > 1) text.append(".").append(form.digits, 1);
  const int exponent = form.pointPos - 1;
  const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  text += exponent < 0 ? "E-" : "E+";
  text.append(zeros(3 - static_cast<int>(magnitude.size()))).append(magnitude);
  return text;
}

std::string digitsText(const DecimalForm& form) {
  if (!form.nonFinite.empty()) return std::string(form.nonFinite);
  if (form.digits.empty()) return "0";
  const int count = static_cast<int>(form.digits.size());
  const int before = form.pointPos > 0 ? form.pointPos : 0;
  const int after = count > form.pointPos ? count - form.pointPos : 0;
  if (before > 16 || after > 16) return scientificText(form);
  if (form.pointPos >= count) return form.digits + zeros(form.pointPos - count);
  if (form.pointPos > 0) {
    const auto point = static_cast<std::size_t>(form.pointPos);
    std::string text = form.digits.substr(0, point);
    return text.append(".").append(form.digits, point);
  }
  std::string text = ".";  // no "0" before the point
  return text.append(zeros(-form.pointPos)).append(form.digits);
}

std::string numberText(const DecimalForm& form) {
  std::string text = form.negative ? "-" : " ";
  return text.append(digitsText(form)).append(" ");
}

struct Field {
  std::size_t length = 0;  // characters of the template it takes
  std::size_t integerPositions = 0;
  std::size_t decimals = 0;
  bool hasPoint = false;
};

// The field that starts at pos, or one of length 0.
Field fieldAt(std::string_view templ, std::size_t pos) {
  Field field;
  const auto at = [&](std::size_t i) { return i < templ.size() ? templ[i] : '\0'; };
  if (at(pos) != '#' && !(at(pos) == '.' && at(pos + 1) == '#')) return field;
  std::size_t i = pos;
  for (; at(i) == '#'; ++i) ++field.integerPositions;
  if (at(i) == '.') {
    field.hasPoint = true;
    for (++i; at(i) == '#'; ++i) ++field.decimals;
  }
  field.length = i - pos;
  return field;
}

bool hasField(std::string_view templ) {
  for (std::size_t pos = 0; pos < templ.size(); ++pos) {
    if (fieldAt(templ, pos).length > 0) return true;
  }
  return false;
}

// Adds one to the last digit, carrying; a carry out of the top adds a digit.
void incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

struct FixedDigits {
  std::string integer;  // empty for a value below 1
  std::string decimals;
};

// The 16-digit form with exactly `decimals` decimals: zeros appended, or the
// surplus dropped after rounding on the first dropped digit (ties away from zero).
FixedDigits fixedDigits(const DecimalForm& form, std::size_t decimals) {
  std::string digits = form.digits;
  std::size_t integerCount = 0;
  if (form.pointPos > 0) {
    integerCount = static_cast<std::size_t>(form.pointPos);
    if (digits.size() < integerCount) digits += std::string(integerCount - digits.size(), '0');
  } else {
    digits = zeros(-form.pointPos) + digits;
  }
  const std::size_t keep = integerCount + decimals;
  if (digits.size() < keep) digits += std::string(keep - digits.size(), '0');
  const bool roundUp = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    incrementDigits(digits);
    if (digits.size() > keep) ++integerCount;
  }
  return {digits.substr(0, integerCount), digits.substr(integerCount)};
}

std::string layOut(float value, const Field& field) {
  const DecimalForm form = sixteenDigitForm(value);
  const FixedDigits fixed = fixedDigits(form, field.decimals);
  // A value that rounds to zero keeps its "-": -0.0001 in three decimals is "-0.000".
  const std::size_t sign = form.negative ? 1 : 0;
  if (!form.nonFinite.empty() || fixed.integer.size() + sign > field.integerPositions) {
    std::string text = "%";
    return text.append(numberText(form), form.negative ? 0 : 1);
  }
  std::string integer = fixed.integer;
  if (integer.empty() && field.integerPositions > sign) integer = "0";
  std::string text(field.integerPositions - sign - integer.size(), ' ');
  if (form.negative) text += '-';
  text += integer;
  if (field.hasPoint) text.append(".").append(fixed.decimals);
  return text;
}

}  // namespace

std::string numberText(float value) { return numberText(sixteenDigitForm(value)); }

std::string printUsing(std::string_view templ, std::span<const float> values) {
  if (!hasField(templ)) return std::string(templ);
  std::string out;
  std::size_t next = 0;
  for (;;) {
    for (std::size_t pos = 0; pos < templ.size();) {
      const Field field = fieldAt(templ, pos);
      if (field.length == 0) {
        out += templ[pos++];
        continue;
      }
      if (next == values.size()) return out;
      out += layOut(values[next++], field);
      pos += field.length;
    }
    if (next == values.size()) return out;
  }
}

}  // namespace korvat
