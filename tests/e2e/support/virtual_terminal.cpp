/*
 * Feeds a program's output through libvterm and reads the resulting screen back as text, cells and
 * modes. Bytes go down from feed() to write() to writeFeeds(), each stage taking out or changing
 * what libvterm would handle otherwise before passing on the rest. While it parses, libvterm calls
 * back with property changes, bells, unknown CSI sequences and its own answers, and those update
 * the members the getters read. Modelled and libvterm answers gather in replies_ until
 * takeReplies() empties it. Rows and columns are 1-based for callers and turned into 0-based ones
 * for libvterm.
 */
#include "support/virtual_terminal.h"
#include "platform/vt/utf8.h"

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace korvat::e2e {

namespace {

// libvterm marks the right half of a double-width glyph with this.
constexpr std::uint32_t kWideContinuation = 0xFFFFFFFFu;

// Counts code points by leaving out UTF-8 continuation bytes (10xxxxxx): "é║" is five bytes but
// counts 2.
int glyphCount(std::string_view utf8) {
  int count = 0;
  for (char c : utf8) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

// libvterm 0.1.4 keeps palette colours as indices; only SGR 38;2 / 48;2 give RGB.
int colourIndex(const VTermColor& colour, bool foreground) {
  // The default flag is a bit beside the colour's type, so a default colour also passes for
  // indexed or RGB; it has to be tested first.
  bool isDefault =
      foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  if (isDefault) {
    return ScreenCell::kDefaultColour;
  }
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : ScreenCell::kDirectColour;
}

void putColour(std::ostream& out, int colour) {
  if (colour == ScreenCell::kDefaultColour) {
    out << "default";
  } else if (colour == ScreenCell::kDirectColour) {
    out << "direct";
  } else {
    out << colour;
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScreenPos& pos) {
  return out << "(" << pos.row << "," << pos.col << ")";
}

std::ostream& operator<<(std::ostream& out, const ScreenCell& cell) {
  // Hex and the fill character stick to the stream, so both are put back before the colours are
  // written: a bright "A" reads "U+0041 fg 12", not "fg C".
  out << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
      << static_cast<std::uint32_t>(cell.ch) << std::dec << std::setfill(' ') << " fg ";
  putColour(out, cell.fg);
  out << " bg ";
  putColour(out, cell.bg);
  out << (cell.bold ? " bold" : "") << (cell.blink ? " blink" : "")
      << (cell.reverse ? " reverse" : "");
  return out;
}

VirtualTerminal::VirtualTerminal(int rows, int cols, bool alternateScreen)
    : vt_(vterm_new(rows, cols)) {
  if (vt_ == nullptr) {
    throw std::runtime_error("vterm_new failed");
  }
  // libvterm keeps the pointer to this table, not a copy, so it must outlive the terminal. All
  // terminals share it; the `this` given at registration tells the callbacks which one is meant.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks table{};
    table.settermprop = &VirtualTerminal::onTermProp;
    table.bell = &VirtualTerminal::onBell;
    return table;
  }();
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VirtualTerminal::onOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, alternateScreen ? 1 : 0);
  static const VTermParserCallbacks fallbacks = [] {
    VTermParserCallbacks table{};
    table.csi = &VirtualTerminal::onUnknownCsi;
    return table;
  }();
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
  // A hard reset comes last, so that the properties it sets already reach onTermProp.
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() { vterm_free(vt_); }

void VirtualTerminal::feed(std::string_view bytes) {
  // Declared out here because `bytes` may view it until the end of the function.
  std::string rewritten;
  if (rewriter_.rewrites().any()) {
    rewritten = rewriter_.rewrite(bytes);
    bytes = rewritten;
  }
  // libvterm drops ESC [ < ... u unseen, so the pops are taken out here, in
  // their place among the rest.
  for (std::size_t pop = bytes.find("\x1b[<");
       pop != std::string_view::npos && knowsKeyboardProtocol_; pop = bytes.find("\x1b[<")) {
    // Digits and then "u" make a pop. Another sequence with the same start, such as a mouse report
    // ESC [ < 0;5;5M, stops at the ";" and ends the search.
    const std::size_t end = bytes.find_first_not_of("0123456789", pop + 3);
    if (end == std::string_view::npos || bytes[end] != 'u') break;
    // What stands before the pop goes in first: it may switch screens, and the pop acts on the
    // stack of the screen shown at that point.
    write(bytes.substr(0, pop));
    const std::string_view count = bytes.substr(pop + 3, end - pop - 3);
    // No digits gives -1, which keyboardProtocol() takes as one pop; ESC [ < 2 u gives 2.
    keyboardProtocol('<', count.empty() ? -1 : std::stol(std::string(count)));
    bytes.remove_prefix(end + 1);
  }
  write(bytes);
  vterm_screen_flush_damage(screen_);
}

// Where answers are modelled, the queries are answered here, in their place
// in the stream (a cursor report where the cursor is then), not by libvterm.
void VirtualTerminal::write(std::string_view bytes) {
  // Latin-1: each byte from A0h on is its own character (to libvterm, its
  // UTF-8), and the C1 range is dropped.
  std::string latin1;
  if (latin1_) {
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        latin1 += c;
      } else if (b >= 0xA0) {
        // Byte E9h, for example, becomes C3h A9h.
        appendUtf8(latin1, b);
      }
    }
    bytes = latin1;
  }
  while (answers_) {
    const std::optional<QueryAt> query = findQuery(bytes);
    if (!query) break;
    // The text before the query is written first, so that a cursor report counts it: "ab" written
    // from the top left corner and then a cursor query gives ESC [ 1;3R.
    writeFeeds(bytes.substr(0, query->at));
    if (query->query != Query::kCursor) {
      replies_ += replyTo(*answers_, query->query);
    } else if (answers_->cursor) {
      const ScreenPos pos = cursorPos();
      replies_ += "\x1b[" + std::to_string(pos.row) + ";" + std::to_string(pos.col) + "R";
    }
    // The query is dropped even when the model gives no cursor report, or libvterm would answer it
    // itself.
    bytes.remove_prefix(query->at + query->length);
  }
  writeFeeds(bytes);
}

// libvterm fills a scrolled-in row with the pen's background; without
// back-colour erase each line feed goes in with the default background, the
// pen's own put back after it.
void VirtualTerminal::writeFeeds(std::string_view bytes) {
  while (scrollsInDefaultColours_) {
    const std::size_t feed = bytes.find('\n');
    if (feed == std::string_view::npos) break;
    vterm_input_write(vt_, bytes.data(), feed);
    // Read only after the bytes before the feed went in, since they may have changed the pen. With
    // palette colour 4 the feed becomes ESC [49m, line feed, ESC [48;5;4m.
    const std::string restore = backgroundSgr();
    const std::string plainFeed = "\x1b[49m\n" + restore;
    vterm_input_write(vt_, plainFeed.data(), plainFeed.size());
    bytes.remove_prefix(feed + 1);
  }
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string VirtualTerminal::backgroundSgr() const {
  VTermValue value{};
  vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &value);
  const int index = colourIndex(value.color, false);
  if (index < 0) return "\x1b[49m";
  return "\x1b[48;5;" + std::to_string(index) + "m";
}

// Leaves replies_ empty, so each answer is handed over once.
std::string VirtualTerminal::takeReplies() { return std::exchange(replies_, {}); }

void VirtualTerminal::resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }

int VirtualTerminal::rows() const {
  int rows = 0;
  int cols = 0;
  vterm_get_size(vt_, &rows, &cols);
  return rows;
}

int VirtualTerminal::cols() const {
  int rows = 0;
  int cols = 0;
  vterm_get_size(vt_, &rows, &cols);
  return cols;
}

std::string VirtualTerminal::rowText(int row) const {
  std::string text;
  for (int col = 0; col < cols(); ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
    // The glyph was already added from its left half, so a row with wide glyphs has fewer
    // characters than columns.
    if (cell.chars[0] == kWideContinuation) {
      continue;
    }
    if (cell.chars[0] == 0) {
      text.push_back(' ');
      continue;
    }
    // A cell can hold a base character with combining marks; a zero ends the list when it is not
    // full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      appendUtf8(text, cell.chars[i]);
    }
  }
  return text;
}

std::vector<std::string> VirtualTerminal::lines() const {
  std::vector<std::string> all;
  for (int row = 1; row <= rows(); ++row) {
    all.push_back(rowText(row));
  }
  return all;
}

bool VirtualTerminal::contains(std::string_view text) const { return find(text).has_value(); }

std::optional<ScreenPos> VirtualTerminal::find(std::string_view text) const {
  for (int row = 1; row <= rows(); ++row) {
    std::string line = rowText(row);
    std::size_t at = line.find(text);
    if (at != std::string::npos) {
      // `at` is a byte offset and has to become a column: in "║ ab", "ab" is at byte 4 with two
      // glyphs before it, so column 3. Text that runs over a row's end is not found.
      return ScreenPos{row, glyphCount(std::string_view(line).substr(0, at)) + 1};
    }
  }
  return std::nullopt;
}

ScreenCell VirtualTerminal::cell(int row, int col) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &raw);
  ScreenCell cell;
  // An empty cell and the right half of a wide glyph both keep the default blank. Of a cell with
  // combining marks only the first code point is kept.
  if (raw.chars[0] != 0 && raw.chars[0] != kWideContinuation) {
    cell.ch = static_cast<char32_t>(raw.chars[0]);
  }
  cell.fg = colourIndex(raw.fg, true);
  cell.bg = colourIndex(raw.bg, false);
  cell.bold = raw.attrs.bold != 0;
  cell.blink = raw.attrs.blink != 0;
  cell.reverse = raw.attrs.reverse != 0;
  return cell;
}

ScreenPos VirtualTerminal::cursorPos() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

std::string VirtualTerminal::dump() const {
  std::ostringstream out;
  out << "screen " << rows() << "x" << cols() << ", cursor " << cursorPos()
      << (cursorVisible_ ? " shown" : " hidden") << (altScreen_ ? ", alternate screen" : "")
      << (titleEverSet_ ? ", title \"" + title_ + "\"" : "") << "\n";
  for (int row = 1; row <= rows(); ++row) {
    out << std::setw(2) << row << "|" << rowText(row) << "|\n";
  }
  return out.str();
}

int VirtualTerminal::onTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto& term = *static_cast<VirtualTerminal*>(self);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      term.cursorVisible_ = value->boolean != 0;
      break;
    case VTERM_PROP_ALTSCREEN:
      term.altScreen_ = value->boolean != 0;
      break;
    case VTERM_PROP_TITLE:
      term.title_ = value->string != nullptr ? value->string : "";
      // Tells a title set to nothing from one never set.
      term.titleEverSet_ = true;
      break;
    case VTERM_PROP_MOUSE:
      term.mouseMode_ = value->number;
      break;
    default:
      break;
  }
  // Returning 0 would make libvterm refuse the property, the switch to the alternate screen among
  // them, so even the ones not recorded here are accepted.
  return 1;
}

int VirtualTerminal::onBell(void* self) {
  ++static_cast<VirtualTerminal*>(self)->bellCount_;
  return 1;
}

int VirtualTerminal::keyboardFlags() const {
  // Each screen has its own stack, so switching screens changes the flags in force without a push
  // or pop. An empty stack means 0.
  const std::vector<int>& stack = keyboardStacks_[altScreen_ ? 1 : 0];
  return stack.empty() ? 0 : stack.back();
}

int VirtualTerminal::onUnknownCsi(const char* leader, const long args[], int argCount,
                                  const char* intermediates, char command, void* self) {
  auto& term = *static_cast<VirtualTerminal*>(self);
  // Only a single leader character with no intermediates counts. A plain ESC [ u has no leader and
  // is left unhandled, as is everything here when the terminal does not know the protocol.
  if (command != 'u' || leader == nullptr || leader[0] == 0 || leader[1] != 0 ||
      (intermediates != nullptr && intermediates[0] != 0) || !term.knowsKeyboardProtocol_) {
    return 0;
  }
  // A missing argument becomes -1, so that keyboardProtocol() can choose the default: 0 for a
  // push, one entry for a pop.
  const long flags = argCount > 0 && !CSI_ARG_IS_MISSING(args[0]) ? CSI_ARG(args[0]) : -1;
  return term.keyboardProtocol(leader[0], flags) ? 1 : 0;
}

// ESC [ ? u asks, ESC [ > flags u pushes, ESC [ < n u pops n (default 1).
bool VirtualTerminal::keyboardProtocol(char leader, long flags) {
  std::vector<int>& stack = keyboardStacks_[altScreen_ ? 1 : 0];
  switch (leader) {
    case '?':
      replies_ += "\x1b[?" + std::to_string(keyboardFlags()) + "u";
      return true;
    case '>':
      stack.push_back(flags < 0 ? 0 : static_cast<int>(flags));
      ++keyboardPushes_;
      return true;
    case '<':
      // Stops at an empty stack, so popping more than was pushed does no harm.
      for (long n = flags < 1 ? 1 : flags; n > 0 && !stack.empty(); --n) stack.pop_back();
      // Counts sequences, not entries: ESC [ < 3 u adds one here, as each push adds one to
      // keyboardPushes_.
      ++keyboardPops_;
      return true;
    default:
      return false;
  }
}

// Appends rather than replaces, as several answers may come before takeReplies() is called.
void VirtualTerminal::onOutput(const char* bytes, std::size_t size, void* self) {
  static_cast<VirtualTerminal*>(self)->replies_.append(bytes, size);
}

}  // namespace korvat::e2e
