#pragma once
// A check of what a program wrote to its terminal: nothing in it may act on the
// terminal but the presenter's own sequences.

#include <string>
#include <string_view>

namespace korvat::e2e {

// "" when the output is valid UTF-8 whose only controls are CR, LF, BS and CSI
// sequences of the presenter's kinds: cursor moves and positions (A B C D G H),
// erases (J K X), SGR (m) with numeric parameters, the scroll region of rows
// 1-24 and its reset (r), the keyboard protocol's query, push and pop (u),
// setting or resetting the private modes it uses (?6, ?7, ?25, ?1000, ?1006,
// ?1049, ?2026), insert mode off (4 l) and G0 or G1 made ASCII (ESC ( B,
// ESC ) B). Otherwise the first offender, its offset and the bytes around it.
std::string foreignControls(std::string_view output);

}  // namespace korvat::e2e
