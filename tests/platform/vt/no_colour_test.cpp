// Drawing without colour: light backgrounds in reverse video, bright
// foregrounds bold, so that every screen's parts stay apart.
#include "platform/vt/no_colour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/attr.h"

namespace korvat {
namespace {

// std::to_string widens the byte to int, so 0x20 prints as "attribute 32"; streamed as it is, a
// std::uint8_t would come out as a character.
std::string attrName(std::uint8_t attr) { return "attribute " + std::to_string(attr); }

TEST(NoColour, EachAttributeOfTheProgramsScreens) {
  struct Case {
    const char* what;
    std::uint8_t attr;
    NoColourRendition shows;
  };
  // ATTR takes the foreground first. Background 15 is colour 7 with the blink bit on top, so
  // ATTR(0, 15) is 0xF0 and the desktop expects reverse and blink together.
  const std::vector<Case> cases = {
      {"desktop", static_cast<std::uint8_t>(ATTR(0, 15)), {true, false, true}},
      {"menu window", static_cast<std::uint8_t>(ATTR(7, 1)), {false, false, false}},
      {"menu bar", static_cast<std::uint8_t>(ATTR(0, 2)), {true, false, false}},
      {"title window", static_cast<std::uint8_t>(ATTR(15, 1)), {false, true, false}},
      {"shadow", 0x00, {false, false, false}},
      {"console at work", static_cast<std::uint8_t>(ATTR(0, 7)), {true, false, false}},
      {"console after exit", static_cast<std::uint8_t>(ATTR(7, 0)), {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(noColourRendition(c.attr), c.shows) << attrName(c.attr);
  }
}

TEST(NoColour, ReverseVideoForLightBackgroundsBoldForBrightForegrounds) {
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      for (const bool blink : {false, true}) {
        // Bit 7 is blink, bits 4-6 the background, bits 0-3 the foreground, so the three loops
        // build each of the 256 attributes once. Blink, background 7 and foreground 0 give 0x80 |
        // 0x70 | 0 = 0xF0.
        const auto attr = static_cast<std::uint8_t>((blink ? 0x80 : 0) | bg << 4 | fg);
        SCOPED_TRACE(attrName(attr));
        const NoColourRendition r = noColourRendition(attr);
        // These are the backgrounds with bit 1 set: green, cyan, brown and light grey. Red (4) and
        // magenta (5) count as dark.
        EXPECT_EQ(r.reverse, bg == 2 || bg == 3 || bg == 6 || bg == 7);
        EXPECT_EQ(r.bold, fg >= 9);  // dark grey (8) is dimmer than light grey
        EXPECT_EQ(r.blink, blink);
      }
    }
  }
}

// The parts that colour told apart, side by side on one screen, still differ.
TEST(NoColour, NeighboursThatColourToldApartStayApart) {
  const struct {
    const char* what;
    std::uint8_t a;
    std::uint8_t b;
  } pairs[] = {
      {"bar and the other items", static_cast<std::uint8_t>(ATTR(0, 2)),
       static_cast<std::uint8_t>(ATTR(7, 1))},
      {"window and desktop", static_cast<std::uint8_t>(ATTR(7, 1)),
       static_cast<std::uint8_t>(ATTR(0, 15))},
      {"shadow and desktop", 0x00, static_cast<std::uint8_t>(ATTR(0, 15))},
  };
  // Reverse alone must differ: a pair told apart just by bold or blink fails. The bar has
  // background 2 and is reversed, the items beside it have background 1 and are not.
  for (const auto& p : pairs) {
    EXPECT_NE(noColourRendition(p.a).reverse, noColourRendition(p.b).reverse) << p.what;
  }
}

}  // namespace
}  // namespace korvat
