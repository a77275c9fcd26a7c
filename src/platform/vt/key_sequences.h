#pragma once
// Which bytes and escape sequences are which PC keys, in the forms the common
// terminals send. Modifiers of cursor and function keys ride in the parameters
// and are ignored: Ctrl+Up is Up, Alt+F1 is F1.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

// `key` with Alt held, as the PC's keyboard (US layout) gives it: the extended
// key of its Alt scan code (Alt+A is 30, Alt+1 is 120, Alt+Enter 28), or, where
// the PC has none (Space, Esc, Ctrl+letters, characters beyond ASCII), the key
// as it is.
Key withAlt(const Key& key);

// ESC [ code ; modifiers u: a key reported by the progressive keyboard
// protocol (Esc, Ctrl and Alt with a key, the keypad).
std::optional<Key> protocolKey(const CsiParams& params);

// ESC [ < b ; x ; y M or m: the left button's press (M) or release (m), or a
// wheel step; nothing for the rest.
std::optional<Key> sgrMouseKey(const CsiParams& params, char final);

// ESC O final (digits before the final are modifiers and do not matter).
std::optional<Key> ss3Key(char final);

// ESC [ [ final: the Linux console's F1-F5.
std::optional<Key> linuxConsoleKey(char final);

}  // namespace korvat
