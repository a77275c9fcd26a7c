#pragma once
// What the terminal says of itself, asked once at the start and never waited
// for: its name and version (XTVERSION), its secondary device attributes, and
// where a test character left the cursor. The primary device attributes go
// last: nearly every terminal answers them, and in order, so once they are in
// nothing more will come. The key decoder takes the replies in with the keys
// and keeps them here.

#include <array>
#include <cstdint>
#include <string_view>

namespace korvat {

// XTVERSION (DCS > | text ST) and the secondary device attributes
// (CSI > Pp ; Pv ; Pc c).
inline constexpr std::string_view kIdentityQueries = "\x1b[>0q\x1b[>c";
// The primary device attributes (CSI ? ... c): the answer after which none is due.
inline constexpr std::string_view kSentinelQuery = "\x1b[c";
// U+00E9 as UTF-8 at the top left, then where the cursor went (CSI row ; col R):
// one column on where the terminal decodes UTF-8, two where it takes each byte
// for a character.
inline constexpr std::string_view kUtf8Probe = "\x1b[H\xc3\xa9\x1b[6n";

struct CursorReport {
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  bool operator==(const CursorReport&) const = default;
};

struct TerminalAnswers {
  static constexpr std::size_t kMaxVersion = 62;

  std::array<char, kMaxVersion> versionText{};  // printable ASCII, as XTVERSION gave it
  std::uint8_t versionLength = 0;
  bool secondaryAnswered = false;
  std::uint16_t secondaryKind = 0;     // Pp: the kind of terminal it claims to be
  std::uint16_t secondaryVersion = 0;  // Pv
  std::uint16_t secondaryExtra = 0;    // Pc
  CursorReport cursor;                 // row 0: none
  bool primaryAnswered = false;        // the sentinel came: nothing more will

  std::string_view version() const { return {versionText.data(), versionLength}; }
  bool operator==(const TerminalAnswers&) const = default;
};

// Where the probe leaves the cursor on a terminal that decodes UTF-8.
inline constexpr CursorReport kUtf8ProbeDecoded{1, 2};

}  // namespace korvat
