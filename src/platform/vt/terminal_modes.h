#pragma once
// The terminal modes the program switches, as data: each mode's set and reset
// sequence in one table. The switching, the teardown and the crash path all
// derive their bytes from it, so a new mode is one line and cannot be
// forgotten where the terminal is given back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vt/reduced_glyphs.h"

namespace korvat {

enum class TerminalMode : std::uint8_t {
  kAlternateScreen,
  kMouse,
  kCharsetSwitching,
  kKeyboardProtocol,  // progressive enhancement 1: Esc and the like sent unambiguously
};

struct TerminalModeBytes {
  TerminalMode mode;
  std::string_view set;
  std::string_view reset;
};

// Set in this order, reset in the reverse one.
inline constexpr std::array kTerminalModes{
    // Left with the screen cleared (in the colours the frame reset before it
    // put back): where the terminal has no alternate screen (GNU screen
    // without altscreen, the Linux console) the user gets a clean one back,
    // the cursor at its top; where it has, that screen is gone the moment it
    // is left. Leaving it restores the cursor saved on entry, and in xterm and
    // VTE the character set saved with it: G0 is made ASCII again after it,
    // for the lines written after the end.
    TerminalModeBytes{TerminalMode::kAlternateScreen, "\x1b[?1049h",
                      "\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l\x1b(B"},
    TerminalModeBytes{TerminalMode::kMouse, "\x1b[?1000h\x1b[?1006h", "\x1b[?1000l\x1b[?1006l"},
    // Seven-bit output switches G0 between ASCII and VT100 line drawing; it
    // starts from ASCII and leaves ASCII behind.
    TerminalModeBytes{TerminalMode::kCharsetSwitching, kAsciiCharset, kAsciiCharset},
    // Pushed on the alternate screen's own stack, so popped before it is left.
    TerminalModeBytes{TerminalMode::kKeyboardProtocol, "\x1b[>1u", "\x1b[<u"},
};

// What every frame takes for granted, put in force whenever the terminal is
// taken (at the start, after a command, a stop or a resize), since a command
// may have left any of it otherwise: G0 and G1 ASCII (so neither line drawing
// designated nor a shift out garbles text), no scroll region, origin mode and
// insert mode off, autowrap on. The colours are the repaint's: it starts from
// a full SGR.
inline constexpr std::string_view kFrameModes = "\x1b(B\x1b)B\x1b[r\x1b[?6l\x1b[4l\x1b[?7h";

// Asks whether the terminal knows the keyboard protocol: those that do answer
// ESC [ ? flags u, the others ignore it.
inline constexpr std::string_view kKeyboardProtocolQuery = "\x1b[?u";

// What the presenter keeps between frames: its colours and the scroll region
// of the console's rows. Before any mode's reset; kInterruptedFrameReset also
// ends a frame that was cut short.
inline constexpr std::string_view kFrameReset = "\x1b[0m\x1b[r";
inline constexpr std::string_view kInterruptedFrameReset = "\x1b[?2026l\x1b[0m\x1b[r";

// Which modes are on, as one value.
class ModeSet {
 public:
  constexpr ModeSet() = default;
  constexpr bool has(TerminalMode mode) const { return (bits_ & bit(mode)) != 0; }
  constexpr ModeSet with(TerminalMode mode) const { return ModeSet(bits_ | bit(mode)); }
  constexpr ModeSet without(TerminalMode mode) const {
    return ModeSet(bits_ & static_cast<std::uint32_t>(~bit(mode)));
  }
  constexpr bool operator==(const ModeSet&) const = default;

 private:
  constexpr explicit ModeSet(std::uint32_t bits) : bits_(bits) {}
  static constexpr std::uint32_t bit(TerminalMode mode) {
    return std::uint32_t{1} << static_cast<unsigned>(mode);
  }
  std::uint32_t bits_ = 0;
};

// The bytes that take the terminal from the modes `from` to the modes `to`.
std::string modeChange(ModeSet from, ModeSet to);

namespace detail {
constexpr std::size_t emergencyResetLength() {
  std::size_t n = kInterruptedFrameReset.size();
  for (const auto& m : kTerminalModes) n += m.reset.size();
  return n;
}
inline constexpr auto kEmergencyResetBytes = [] {
  std::array<char, emergencyResetLength()> out{};
  std::size_t at = 0;
  const auto put = [&](std::string_view s) {
    for (const char c : s) out[at++] = c;
  };
  put(kInterruptedFrameReset);
  for (std::size_t i = kTerminalModes.size(); i > 0; --i) put(kTerminalModes[i - 1].reset);
  return out;
}();
}  // namespace detail

// What a crash writes, whatever was on: every mode's reset. Fixed at compile
// time, for the signal handler.
inline constexpr std::string_view kEmergencyReset{detail::kEmergencyResetBytes.data(),
                                                  detail::kEmergencyResetBytes.size()};

}  // namespace korvat
