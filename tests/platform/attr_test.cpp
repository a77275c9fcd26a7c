// ATTR: colour numbers to attribute bytes.
#include <gtest/gtest.h>

#include "platform/attr.h"

namespace korvat {
namespace {

// Checked while compiling, so an ATTR that is no longer constexpr breaks the build.
static_assert(ATTR(15, 1) == 31, "usable in constant expressions");

TEST(Attr, ComposesForegroundBackgroundAndBlink) {
  struct Case {
    std::int16_t foreground, background, expected;
    const char* what;
  };
  // By these rows a foreground above 15 drops 16 and sets bit 7, as does a background above 7,
  // whose low three bits go to bits 4 to 6: 20 on 1 gives 4 + 16 + 128 = 148.
  const Case cases[] = {
      {15, 1, 31, "white on blue"},
      {7, 1, 23, "light grey on blue"},
      {0, 2, 32, "black on green"},
      {0, 15, 240, "background 15 sets bit 7"},
      {20, 1, 148, "blinking red on blue: blink bit and plain colour"},
      {15, 0, 15, "no addition at exactly 15"},
      {16, 0, 128, "blinking black"},
      {31, 7, 255, "blinking white on light grey"},
      {7, 8, 135, "background 8 sets only bit 7"},
      {14, 12, 206, "background 12: bit 7 and colour 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ATTR(c.foreground, c.background), c.expected);
  }
}

}  // namespace
}  // namespace korvat
