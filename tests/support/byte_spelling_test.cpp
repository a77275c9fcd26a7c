/*
 * Checks the spelling of plain, escape, control and high bytes through a table of inputs and
 * expected texts.
 */
#include "support/byte_spelling.h"

#include <gtest/gtest.h>

namespace korvat::testing {
namespace {

TEST(ByteSpelling, ShowsEscapesControlsAndHighBytes) {
  // The NUL case gives its length explicitly, since a view made from the bare literal would be
  // empty.
  const struct {
    std::string_view bytes;
    std::string_view spelt;
  } cases[] = {
      {"plain text", "plain text"},
      {"\x1b[?2026h", R"(\e[?2026h)"},
      {"\r\n\x7f", R"(\x0D\x0A\x7F)"},
      {"\xe2\x95\x94", R"(\xE2\x95\x94)"},  // bytes, not code points
      {std::string_view("\0", 1), R"(\x00)"},
  };
  for (const auto& c : cases) EXPECT_EQ(spelt(c.bytes), c.spelt);
}

}  // namespace
}  // namespace korvat::testing
