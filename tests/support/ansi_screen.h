#pragma once
// A small terminal for tests: applies terminal output to an 80 x 25 model of
// glyphs and colours the way xterm and libvterm would, and notes everything in
// it that a well-formed frame must not contain.

#include <string>
#include <string_view>
#include <vector>

namespace korvat {

struct AnsiCell {
  char32_t glyph = U' ';
  int fg = -1;  // ANSI colour 0-15 (SGR 90-97 are 8-15); -1 the terminal's default
  int bg = -1;  // likewise (SGR 100-107 are 8-15)
  bool blink = false;
  bool bold = false;
  bool reverse = false;

  bool operator==(const AnsiCell&) const = default;
};

// What a byte 5Fh-7Eh shows in the VT100 line-drawing set, as xterm draws it;
// other bytes as themselves.
char32_t lineDrawingGlyph(char byte);

class AnsiScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Without back-colour erase, erased cells take the default colours.
  // scrollFills: a row scrolled in takes the current background too (not so in kitty).
  explicit AnsiScreen(bool backColourErase = true, bool scrollFills = true);

  // Interprets `output` as a terminal would. Understands text in UTF-8, SGR
  // (0, 1, 5, 7, 22, 25, 27, 30-37, 39, 40-47, 49, 90-97, 100-107;
  // erasing takes the background colour only, not reverse video, as in xterm), CUP, CHA, CUF, CUB,
  // CUU, CUD, VPA, CNL, CPL, ED, EL, ECH, DECSTBM, CR, BS, LF (scrolling at the bottom margin), the
  // private modes 25 and 2026, and G0 designated as ASCII or as VT100 line drawing (ESC ( B, ESC (
  // 0).
  void apply(std::string_view output);

  const AnsiCell& cell(int row, int col) const;  // 1-based
  std::string rowText(int row) const;            // the row's glyphs in UTF-8
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool inSynchronizedOutput() const { return synchronized_; }
  int scrollTop() const { return top_; }
  int scrollBottom() const { return bottom_; }
  int synchronizedBlocks() const { return synchronizedBlocks_; }
  long glyphsWritten() const { return glyphsWritten_; }

  // Control bytes, unknown or broken sequences, bad UTF-8, text or a relative
  // move or an erase at the cursor while a wrap is pending, unbalanced
  // synchronized output: each as a readable line.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  struct Csi {
    bool isPrivate = false;
    std::vector<int> params;  // -1 where a parameter was left out
    char final = 0;
    std::string text;  // for fault messages
  };

  bool designateCharset(std::string_view output, std::size_t& i);
  std::size_t parseCsi(std::string_view output, std::size_t start, Csi& csi);
  std::size_t decodeText(std::string_view output, std::size_t start);
  void dispatch(const Csi& csi);
  void privateMode(const Csi& csi);
  void selectGraphicRendition(const Csi& csi);
  bool cursorMotion(const Csi& csi);
  bool erase(const Csi& csi);
  void setScrollRegion(const Csi& csi);
  void lineFeed();
  void scrollUp(int top, int bottom);
  void print(char32_t ch);
  void eraseCells(int row, int fromCol, int toCol);
  void requireNoPendingWrap(const Csi& csi);
  void fault(std::string what) { faults_.push_back(std::move(what)); }
  AnsiCell& at(int row, int col);
  static std::size_t index(int row, int col);  // 1-based, row after row

  std::vector<AnsiCell> cells_;
  AnsiCell pen_;
  int row_ = 1;
  int col_ = 1;
  int top_ = 1;  // the scroll region
  int bottom_ = kRows;
  bool pendingWrap_ = false;
  bool lineDrawing_ = false;
  bool backColourErase_;
  bool scrollFills_;  // G0 is the VT100 line-drawing set
  bool cursorVisible_ = true;
  bool synchronized_ = false;
  int synchronizedBlocks_ = 0;
  long glyphsWritten_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace korvat
