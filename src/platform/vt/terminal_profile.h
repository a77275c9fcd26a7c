#pragma once
// What this terminal can do, as one plain value: made from what the POSIX
// side read (TERM, TMUX, the locale, NO_COLOR, the terminfo entry) and what
// the terminal answered of itself, then only asked. The presenter and the
// terminal's mode switching go by it, never by TERM.

#include <optional>
#include <string_view>

#include "platform/vt/terminal_answers.h"

namespace korvat {

struct TerminalProfile {
  bool synchronizedOutput = true;  // CSI ? 2026 h/l around each frame
  bool asciiOnly = false;          // reduced glyph set for consoles without them
                                   // (platform/vt/reduced_glyphs.h)
  bool scrollRegion = true;        // DECSTBM: scrolled lines are moved, not sent again
  bool eraseFills = true;          // EL, ECH and ED fill with the current background
  bool scrollFills = true;         // a row scrolled or inserted in takes the current background
  bool noColour = false;           // reverse video and bold, no colour
                                   // (platform/vt/no_colour.h)
  bool brightIsBold = false;       // 8 colours: bright foregrounds are bold ones, SGR 1
                                   // with 30-37, and a normal one after them clears it
  bool consoleFont = false;        // the Linux console: its font and video mode make its
                                   // size (platform/vt/size_notice.h)
  bool sevenBit = false;           // no byte above 7Fh: ASCII and VT100 line drawing
                                   // (platform/vt/reduced_glyphs.h)
  bool operator==(const TerminalProfile&) const = default;
};

// The few capabilities read from the terminfo entry for TERM.
struct TerminfoCapabilities {
  bool backColourErase = false;  // bce
  bool scrollRegion = false;     // csr
  bool alternateScreen = false;  // smcup and rmcup
  int colours = 0;               // colors; -1 or 0 where the entry names none
};

struct TerminalFacts {
  std::string_view term;                         // $TERM
  bool utf8 = true;                              // the locale's codeset is UTF-8
  bool noColour = false;                         // NO_COLOR set and not empty
  bool insideTmux = false;                       // TMUX set: a tmux pane
  std::optional<TerminfoCapabilities> terminfo;  // none: no entry on this machine
  TerminalAnswers answers{};                     // what the terminal said so far
};

// `name` itself or one of its variants (name-suffix, name.suffix).
bool isOfFamily(std::string_view term, std::string_view name);

// TERM names the Linux console (linux, linux-16color, linux2.6...).
bool namesLinuxConsole(std::string_view term);

// Pure. What the terminal answered decides; where it said nothing known, the
// terminfo entry; without one, rules by TERM's name.
TerminalProfile profileFor(const TerminalFacts& facts);

}  // namespace korvat
