#pragma once
// Encodes the difference between what the terminal shows and the screen memory
// as terminal output: one string a frame, cheapest cursor moves, SGR only for
// what changed, lines the console scrolled moved by the terminal itself, each
// frame that could be seen half drawn inside synchronized output. Pure: no I/O.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen_memory.h"
#include "platform/vt/cursor_moves.h"
#include "platform/vt/reduced_glyphs.h"
#include "platform/vt/row_scroll.h"
#include "platform/vt/sgr_pen.h"
#include "platform/vt/terminal_profile.h"

namespace korvat {

class Presenter {
 public:
  explicit Presenter(TerminalProfile profile = {}) : profile_(profile), pen_(penOptions(profile)) {}

  // Output that makes the terminal show `next` (cells and cursor), given what
  // it shows now. Empty when nothing changed. Updates what it shows.
  std::string render(const ScreenMemory& next);

  // What the terminal can do has been asked again (after a command or a
  // stop): the next render() draws everything by the new profile.
  void reprofile(TerminalProfile profile) {
    profile_ = profile;
    pen_ = SgrPen(penOptions(profile));
    invalidate();
  }

  // An answer from the terminal changed only how cells may be encoded (what
  // erasing and scrolling fill with): what it shows stays as it is.
  void refine(TerminalProfile profile) { profile_ = profile; }

  // The terminal's contents are unknown (start, resize, after a command): the
  // next render() draws everything. The scroll region may have been lost too.
  void invalidate() {
    valid_ = false;
    regionSet_ = false;
    charset_ = GlyphCharset::kEither;
  }

 private:
  static PenOptions penOptions(const TerminalProfile& profile) {
    return {.colour = !profile.noColour, .brightIsBold = profile.brightIsBold};
  }

  // A cell as it looks: character and attribute, with every blank reduced to
  // a space on its background (see presenter.cpp).
  using Look = CellLook;

  int scrollRows(const ScreenMemory& next, std::string& out);  // the lines scrolled
  void scrollBy(const ScreenMemory& next, int lines, std::string& out);
  RowSet deleteBlankRows(const ScreenMemory& next, std::string& out);
  RowSet deleteEndingBlankRows(const ScreenMemory& next, std::string& out);
  bool shownBlank(int row, Look blank) const;
  int firstChange(const ScreenMemory& next, int row) const;
  bool rowsComeInColoured(std::uint8_t attr) const;
  void beginFullRepaint(const ScreenMemory& next, std::string& out);
  void renderRow(const ScreenMemory& next, int row, std::string& out);
  bool penStartsRow(const ScreenMemory& next, int row) const;
  void penForTextAfter(const ScreenMemory& next, int row, int col, std::string& out);
  int eraseRun(const ScreenMemory& next, int row, int col, std::string& out);
  void writeCell(int row, int col, Look look, std::string& out);
  void placeCursor(const ScreenMemory& next, std::string& out);
  std::optional<std::string> rewriteText(int row, int toCol) const;
  std::optional<std::string> rewrittenCells(int row, int toCol) const;
  std::string_view glyph(std::uint8_t code) const;
  void putGlyph(std::uint8_t code, std::string& out);
  void putSevenBitGlyph(std::uint8_t code, std::string& out);
  bool erases(std::uint8_t attr) const;
  Look& shown(int row, int col);
  Look shown(int row, int col) const;

  TerminalProfile profile_;
  ScreenLooks shown_{};  // what the terminal shows
  SgrPen pen_;
  TerminalCursor cursor_;
  bool valid_ = false;
  bool regionSet_ = false;                        // rows 1-24 are the terminal's scroll region
  GlyphCharset charset_ = GlyphCharset::kEither;  // in G0 when seven-bit; kEither: unknown
};

}  // namespace korvat
