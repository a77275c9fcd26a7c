/*
 * Checks the escape sequences that move a terminal between two sets of modes, and the fixed string
 * that undoes them all. The sets are built up from an empty one, and only their difference is
 * sent, so equal sets give an empty string.
 */
#include "platform/vt/terminal_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace korvat {
namespace {

constexpr ModeSet kNone{};
constexpr ModeSet kScreen = kNone.with(TerminalMode::kAlternateScreen);
constexpr ModeSet kScreenAndMouse = kScreen.with(TerminalMode::kMouse);
constexpr ModeSet kScreenAndKeyboard = kScreen.with(TerminalMode::kKeyboardProtocol);

// The reverse order is by mode: the mouse is reset before the screen, but its own 1000 still
// precedes 1006.
TEST(TerminalModes, ChangesSetInTableOrderAndResetInReverse) {
  struct Case {
    ModeSet from;
    ModeSet to;
    std::string bytes;
  };
  const Case cases[] = {
      {kNone, kNone, ""},
      {kNone, kScreen, "\x1b[?1049h"},
      {kNone, kScreenAndMouse, "\x1b[?1049h\x1b[?1000h\x1b[?1006h"},
      {kScreen, kScreenAndMouse, "\x1b[?1000h\x1b[?1006h"},
      {kScreenAndMouse, kScreen, "\x1b[?1000l\x1b[?1006l"},
      {kScreenAndMouse, kNone, "\x1b[?1000l\x1b[?1006l\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l\x1b(B"},
      {kScreen, kScreenAndKeyboard, "\x1b[>1u"},
      // The keyboard flags are the alternate screen's: popped before it is left.
      {kScreenAndKeyboard, kNone, "\x1b[<u\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l\x1b(B"},
  };
  for (const Case& c : cases) EXPECT_EQ(modeChange(c.from, c.to), c.bytes) << c.bytes;
}

TEST(TerminalModes, EmergencyResetUndoesEveryModeAfterTheFrame) {
  EXPECT_TRUE(kEmergencyReset.starts_with(kInterruptedFrameReset));
  EXPECT_NE(kInterruptedFrameReset.find("\x1b[r"), std::string_view::npos) << "the scroll region";
  // A mode added to the table but not to the emergency string fails here.
  for (const auto& mode : kTerminalModes)
    EXPECT_NE(kEmergencyReset.find(mode.reset), std::string_view::npos) << mode.reset;
}

}  // namespace
}  // namespace korvat
