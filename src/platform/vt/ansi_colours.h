#pragma once
// The 16 CGA colours as the terminal's 16 ANSI colours, matched by name: the
// PC numbers red as 4 and blue as 1, ANSI the other way round.

namespace korvat {

// SGR parameter for a CGA foreground colour 0-15: 30-37, or 90-97 for 8-15.
int sgrForeground(int cgaColour);

// SGR parameter for a CGA background colour 0-7: 40-47.
int sgrBackground(int cgaColour);

}  // namespace korvat
