// What --check says of any entry: five typed lines (lower DF, upper DF, lower
// T, upper T, desired DF, one a line) stored as the run stores them. The text
// fits the 80 columns and holds no nan or inf; an exact T is finite and gives
// back its area; the same rows give the same text whatever came between. An
// answer whose text goes on past its number is named in a line of the same
// width, plain ASCII, with what it was read as.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/interpolation_data.h"
#include "app/t_check.h"
#include "app/tvalue.h"
#include "console/read_number.h"
#include "fuzz_input.h"

namespace {

using korvat::fuzz::check;

KORVAT_UNCOVERED bool printable(std::string_view text) {
  for (char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

KORVAT_UNCOVERED bool plainText(std::string_view text) {
  if (!printable(text)) return false;
  for (std::string_view bad : {"nan", "NAN", "inf", "INF"})
    if (text.find(bad) != std::string_view::npos) return false;
  return true;
}

void checkExact(const korvat::InterpolationData& v, const korvat::TCheck& c) {
  check(std::isfinite(c.exactT) && c.exactT >= 0);
  check(std::isfinite(c.lineMinusExact));
  check(c.area > 0 && c.area <= 0.5);  // 0.5 where T values near 0 round to it
  const double back = korvat::upperTailArea(v.DESIREDDF, c.exactT);
  check(std::abs(back - c.area) <= c.area * 1e-6);
}

void checkMisread(std::string_view answer, float readAs) {
  const std::string text = korvat::misreadText(answer, readAs);
  check(text.size() <= korvat::kCheckTextWidth && printable(text));
  check(text.starts_with("WARNING: \""));
  const std::size_t said = text.rfind("\" WAS READ AS ");
  check(said != std::string::npos && plainText(text.substr(said)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string lines[5];
  for (std::string& line : lines) {
    const std::size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  float values[5];
  for (int i = 0; i < 5; ++i) {
    const korvat::TypedNumber number = korvat::readTyped(lines[i]);
    const std::optional<float> stored = korvat::storeSingle(number.value);
    if (!stored) return 0;  // asked again at the prompt
    values[i] = *stored;
    if (number.leavesText(lines[i])) checkMisread(lines[i], *stored);
  }
  korvat::InterpolationData v;
  v.LOWERDF = values[0];
  v.UPPERDF = values[1];
  v.LOWERT = values[2];
  v.UPPERT = values[3];
  v.DESIREDDF = values[4];
  if (v.LOWERDF == 0) return 0;  // the run ends
  if (korvat::computeTValue(v) != korvat::TValueOutcome::Ok) return 0;

  const korvat::TCheck first = korvat::checkEntry(v, lines[2], lines[3]);
  const std::string text = korvat::checkText(first);
  check(text.size() <= korvat::kCheckTextWidth);
  check(plainText(text));
  if (first.verdict == korvat::TCheck::Verdict::Exact) checkExact(v, first);
  if (first.verdict == korvat::TCheck::Verdict::NotOneColumn)
    check(first.lowerArea > 0 && first.upperArea > 0);

  // Other rows between, then these again: the rows kept change nothing.
  korvat::InterpolationData other = v;
  other.LOWERDF = 20;
  other.UPPERDF = 30;
  (void)korvat::checkEntry(other, "2.086", "2.042");
  check(korvat::checkText(korvat::checkEntry(v, lines[2], lines[3])) == text);
  return 0;
}
