#include "platform/vt/ansi_colours.h"

namespace korvat {
namespace {

// Swaps the red and blue bits; green and brightness stay.
int ansiColour(int cgaColour) {
  return (cgaColour & 0b1010) | ((cgaColour & 1) << 2) | ((cgaColour >> 2) & 1);
}

}  // namespace

int sgrForeground(int cgaColour) {
  const int ansi = ansiColour(cgaColour & 15);
  return ansi < 8 ? 30 + ansi : 90 + (ansi - 8);
}

int sgrBackground(int cgaColour) { return 40 + ansiColour(cgaColour & 7); }

}  // namespace korvat
