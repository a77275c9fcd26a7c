#pragma once
// The model's cells read as the Linux console holds them: one VGA attribute
// byte a cell, and a cursor drawn in the cell's foreground. For a terminal
// fed with ByteRewrites{.brightIsBold = true}.

#include "support/virtual_terminal.h"

namespace korvat::e2e {

// Background in the high nibble, foreground in the low one, in the PC's
// numbering. Bold makes a foreground 0-7 bright; the default colours are
// light grey on black.
int consoleAttribute(const ScreenCell& cell);

// Whether the cursor can be seen: its cell's foreground differs from its
// background.
bool consoleCursorShows(const VirtualTerminal& screen);

}  // namespace korvat::e2e
