#include "platform/vt/terminal_modes.h"

namespace korvat {

std::string modeChange(ModeSet from, ModeSet to) {
  std::string out;
  for (auto m = kTerminalModes.rbegin(); m != kTerminalModes.rend(); ++m) {
    if (from.has(m->mode) && !to.has(m->mode)) out += m->reset;
  }
  for (const auto& m : kTerminalModes) {
    if (!from.has(m.mode) && to.has(m.mode)) out += m.set;
  }
  return out;
}

}  // namespace korvat
