#include "platform/vt/terminal_modes.h"

namespace korvat {

namespace {

// Apart from the check before it, which is all most frames run.
[[gnu::noinline]] std::string changedModes(ModeSet from, ModeSet to) {
  std::string out;
  // Off in the reverse order of on.
  for (std::size_t i = kTerminalModes.size(); i > 0; --i) {
    const TerminalModeBytes& m = kTerminalModes[i - 1];
    if (from.has(m.mode) && !to.has(m.mode)) out += m.reset;
  }
  for (const auto& m : kTerminalModes) {
    if (!from.has(m.mode) && to.has(m.mode)) out += m.set;
  }
  return out;
}

}  // namespace

std::string modeChange(ModeSet from, ModeSet to) {
  if (from == to) return {};
  return changedModes(from, to);
}

}  // namespace korvat
