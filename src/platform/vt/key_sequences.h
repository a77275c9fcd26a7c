#pragma once
// Which escape sequences are which PC keys, in the forms the common terminals send.
// Modifiers ride in the parameters and are ignored: Ctrl+Up is Up.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/key.h"

namespace korvat {

// The parameter text of a CSI sequence: an optional private marker (< = > ?) and
// numbers separated by ';' (':' sub-parameters are skipped).
struct CsiParams {
  char marker = 0;
  std::array<std::uint16_t, 4> values{};  // saturating; missing ones are 0
  std::uint8_t count = 0;                 // how many were given, beyond the four too
};

// Nothing if the text has intermediates or a marker out of place: no key has those.
std::optional<CsiParams> parseCsiParams(std::string_view text);

// ESC [ params final, for the keyboard (not the mouse).
std::optional<Key> csiKey(const CsiParams& params, char final);

// The key a byte below 80h gives as typed. Terminals send DEL or BS for
// Backspace and CR or LF for Enter: DEL is Backspace and LF is Enter, here only.
// NUL is no key.
std::optional<Key> asciiKey(std::uint8_t byte);

// ESC [ code ; modifiers u: a key reported by the progressive keyboard
// protocol (Esc, Ctrl and Alt with a key, the keypad), appended to `out`. Alt
// comes out as an Esc before the key, as the legacy encoding sends it.
void protocolKeys(const CsiParams& params, std::vector<Key>& out);

// ESC [ < b ; x ; y M or m: the left button's press (M) or release (m), or a
// wheel step; nothing for the rest.
std::optional<Key> sgrMouseKey(const CsiParams& params, char final);

// ESC O final (digits before the final are modifiers and do not matter).
std::optional<Key> ss3Key(char final);

// ESC [ [ final: the Linux console's F1-F5.
std::optional<Key> linuxConsoleKey(char final);

}  // namespace korvat
