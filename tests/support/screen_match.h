#pragma once
// Whether a test terminal shows what the screen memory holds, and whether the
// output that brought it there was well formed.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/screen_memory.h"
#include "support/ansi_screen.h"

namespace korvat {

// CGA colour -> ANSI colour index, by name: blue 1 is ANSI 4, red 4 is ANSI 1,
// brown 6 is yellow 3, and the bright ones the same eight higher.
inline constexpr std::array<int, 16> kAnsiOfCga = {0, 4,  2,  6,  1, 5,  3,  7,
                                                   8, 12, 10, 14, 9, 13, 11, 15};

std::string cellName(int row, int col);

// The glyph a cell's code shows as.
using GlyphOf = std::function<char32_t(std::uint8_t code)>;
// Code page 437's, with blanks as spaces.
char32_t cp437Shown(std::uint8_t code);
// The seven-bit set's, line drawing as the terminal draws it.
char32_t sevenBitShown(std::uint8_t code);

// Every glyph, every background, and the foreground and blink wherever they
// can be seen; and the cursor, shown.
::testing::AssertionResult showsScreen(const AnsiScreen& terminal, const ScreenMemory& screen,
                                       const GlyphOf& glyphOf = cp437Shown);

// The same without colour: no colour anywhere, reverse video on every cell,
// bold and blink wherever they can be seen, as the no-colour rule has them.
::testing::AssertionResult showsScreenWithoutColour(const AnsiScreen& terminal,
                                                    const ScreenMemory& screen);

// No fault, no synchronized output left open, no scroll region but the
// console's rows.
::testing::AssertionResult wellFormed(const AnsiScreen& terminal);

}  // namespace korvat
