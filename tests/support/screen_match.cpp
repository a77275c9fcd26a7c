/*
 * Compares a test terminal's cells with the screen memory they should reflect and returns gtest
 * results that describe the differences. showsScreen translates attributes through the CGA-to-ANSI
 * table and takes its glyphs from a mapping the caller can replace, while showsScreenWithoutColour
 * derives the wanted look from the no-colour rule. Both scan row by row, count the wrong cells and
 * describe the first five. wellFormed needs no screen memory: it judges the terminal's own state
 * after the output.
 */
#include "support/screen_match.h"

#include <algorithm>
#include <cstdint>

#include "platform/vt/cp437.h"
#include "platform/vt/no_colour.h"
#include "platform/vt/reduced_glyphs.h"

namespace korvat {
namespace {

// These three codes leave no ink in the cell, so the matchers skip the foreground and blink there.
bool isBlank(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

}  // namespace

char32_t cp437Shown(std::uint8_t code) { return isBlank(code) ? U' ' : cp437ToUnicode(code); }

char32_t sevenBitShown(std::uint8_t code) {
  const SevenBitGlyph g = sevenBitGlyph(code);
  // A line-drawing byte names a different character than the same byte in the ordinary set, so the
  // charset has to be looked at before the byte.
  if (g.charset == GlyphCharset::kLineDrawing) return lineDrawingGlyph(g.byte);
  return static_cast<unsigned char>(g.byte);
}

std::string cellName(int row, int col) {
  return "(" + std::to_string(row) + "," + std::to_string(col) + ")";
}

// Whether the terminal shows `screen`: every glyph, every background, and the
// foreground and blink wherever they can be seen; and the cursor.
::testing::AssertionResult showsScreen(const AnsiScreen& terminal, const ScreenMemory& screen,
                                       const GlyphOf& glyphOf) {
  std::string wrong;
  int mismatches = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const std::uint8_t code = screen.ch(row, col);
      const std::uint8_t attr = screen.attr(row, col);
      const AnsiCell& got = terminal.cell(row, col);
      // Bit 7 is blink, so the mask keeps it out of the index: attribute 0x9F gives background 1,
      // which is ANSI 4.
      bool same = got.glyph == glyphOf(code) && got.bg == kAnsiOfCga[(attr >> 4) & 7];
      if (!isBlank(code))
        same = same && got.fg == kAnsiOfCga[attr & 15] && got.blink == ((attr & 0x80) != 0);
      // The count goes up for each wrong cell, but text is added for five at most, which keeps a
      // wholly wrong screen readable.
      if (!same && ++mismatches <= 5) {
        wrong += " " + cellName(row, col) + " code " + std::to_string(code) + " attr " +
                 std::to_string(attr) + " shows glyph " +
                 std::to_string(static_cast<std::uint32_t>(got.glyph)) + " fg " +
                 std::to_string(got.fg) + " bg " + std::to_string(got.bg) +
                 (got.blink ? " blinking;" : ";");
      }
    }
  }
  // A cursor stored outside the screen is expected at the nearest edge, so row 0 is compared as
  // row 1.
  const int row = std::clamp(screen.cursorRow, 1, kScreenRows);
  const int col = std::clamp(screen.cursorCol, 1, kScreenCols);
  if (terminal.cursorRow() != row || terminal.cursorCol() != col) {
    wrong += " cursor at " + cellName(terminal.cursorRow(), terminal.cursorCol()) + ", wanted " +
             cellName(row, col);
  }
  if (!terminal.cursorVisible()) wrong += " cursor hidden";
  // The text decides, not the count, because cursor faults add text without counting as cells.
  if (wrong.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " cells wrong:" << wrong;
}

::testing::AssertionResult showsScreenWithoutColour(const AnsiScreen& terminal,
                                                    const ScreenMemory& screen) {
  std::string wrong;
  int mismatches = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const std::uint8_t code = screen.ch(row, col);
      const NoColourRendition want = noColourRendition(screen.attr(row, col));
      const AnsiCell& got = terminal.cell(row, col);
      // Reverse video and stray colours show on blanks too, so these are checked before the blank
      // test.
      bool same = got.glyph == cp437Shown(code) && got.fg == -1 && got.bg == -1 &&
                  got.reverse == want.reverse;
      if (!isBlank(code)) same = same && got.bold == want.bold && got.blink == want.blink;
      if (!same && ++mismatches <= 5) {
        wrong += " " + cellName(row, col) + " code " + std::to_string(code) + " attr " +
                 std::to_string(screen.attr(row, col)) + (got.reverse ? " reverse" : "") +
                 (got.bold ? " bold" : "") + (got.blink ? " blinking" : "") + " fg " +
                 std::to_string(got.fg) + " bg " + std::to_string(got.bg) + ";";
      }
    }
  }
  if (wrong.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " cells wrong:" << wrong;
}

::testing::AssertionResult wellFormed(const AnsiScreen& terminal) {
  // The whole screen, or the console's rows 1-24.
  const bool region = terminal.scrollTop() == 1 &&
                      (terminal.scrollBottom() == kScreenRows || terminal.scrollBottom() == 24);
  if (terminal.faults().empty() && !terminal.inSynchronizedOutput() && region)
    return ::testing::AssertionSuccess();
  // Each broken condition adds its own words, so one failure can report several.
  auto failure = ::testing::AssertionFailure();
  if (terminal.inSynchronizedOutput()) failure << " synchronized output left open;";
  if (!region) failure << " scroll region left set to other rows;";
  for (const std::string& f : terminal.faults()) failure << " " << f << ";";
  return failure;
}

}  // namespace korvat
