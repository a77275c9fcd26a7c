#pragma once

#include <vterm.h>

#include "support/modelled_answers.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/byte_rewrites.h"

namespace korvat::e2e {

// 1-based, as a user counts rows and columns.
struct ScreenPos {
  int row = 1;
  int col = 1;
  bool operator==(const ScreenPos&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScreenPos& pos);

struct ScreenCell {
  static constexpr int kDefaultColour = -1;  // no SGR colour in force
  static constexpr int kDirectColour = -2;   // a 24-bit colour, not a palette entry

  char32_t ch = U' ';
  int fg = kDefaultColour;  // palette index: 0-7 from SGR 30-37, 8-15 from SGR 90-97
  int bg = kDefaultColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;

  bool operator==(const ScreenCell&) const = default;
};

// "U+2554 fg 1 bg default bold", for failure messages.
std::ostream& operator<<(std::ostream& out, const ScreenCell& cell);

// An xterm-like terminal (libvterm) that the program's output is fed into, so a
// test sees the screen a user would see.
class VirtualTerminal {
 public:
  // Without an alternate screen, a terminal with a single one (GNU screen
  // without altscreen, the Linux console): switching to it does nothing.
  VirtualTerminal(int rows, int cols, bool alternateScreen = true);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void feed(std::string_view bytes);
  // What the terminal answered to queries (device attributes, cursor position):
  // bytes for the program's input.
  std::string takeReplies();
  void resize(int rows, int cols);

  // Makes the terminal one that knows the progressive keyboard protocol: it
  // answers its query and keeps the flags pushed, a stack for each screen.
  void knowKeyboardProtocol() { knowsKeyboardProtocol_ = true; }
  // Makes the terminal one without back-colour erase where rows scroll in (as
  // kitty): a line feed that scrolls fills the new row with the default colours.
  void scrollInDefaultColours() { scrollsInDefaultColours_ = true; }

  // Makes the terminal answer the identity queries as `answers` says, in
  // place of libvterm's own answers.
  void answerAs(ModelledAnswers answers) { answers_ = std::move(answers); }
  // Makes the terminal take each byte for a character, as one whose
  // character set is Latin-1 rather than UTF-8. Before anything is fed.
  void decodeLatin1() { latin1_ = true; }
  // Makes the terminal one that does otherwise than libvterm in these ways
  // (support/byte_rewrites.h).
  void rewriteBytes(ByteRewrites rewrites) { rewriter_ = ByteRewriter(rewrites); }

  // The keyboard protocol's flags on the screen shown now.
  int keyboardFlags() const;
  // How often the program pushed flags and popped them.
  int keyboardPushes() const { return keyboardPushes_; }
  int keyboardPops() const { return keyboardPops_; }

  int rows() const;
  int cols() const;

  // The row's cells as UTF-8, empty cells as blanks, trailing blanks kept.
  std::string rowText(int row) const;
  std::vector<std::string> lines() const;
  bool contains(std::string_view text) const;
  // Where text first starts on the screen, searching row by row.
  std::optional<ScreenPos> find(std::string_view text) const;
  ScreenCell cell(int row, int col) const;

  ScreenPos cursorPos() const;
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreen() const { return altScreen_; }
  const std::string& title() const { return title_; }
  bool titleEverSet() const { return titleEverSet_; }
  int mouseMode() const { return mouseMode_; }  // VTERM_PROP_MOUSE_*
  int bellCount() const { return bellCount_; }

  // Every row between bars, numbered, with the cursor and the modes on top.
  std::string dump() const;

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* self);
  static int onBell(void* self);
  static void onOutput(const char* bytes, std::size_t size, void* self);
  static int onUnknownCsi(const char* leader, const long args[], int argCount,
                          const char* intermediates, char command, void* self);
  bool keyboardProtocol(char leader, long flags);
  void write(std::string_view bytes);
  void writeFeeds(std::string_view bytes);
  std::string backgroundSgr() const;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string replies_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  std::string title_;
  bool titleEverSet_ = false;
  int mouseMode_ = VTERM_PROP_MOUSE_NONE;
  int bellCount_ = 0;
  bool knowsKeyboardProtocol_ = false;
  bool scrollsInDefaultColours_ = false;
  std::optional<ModelledAnswers> answers_;
  bool latin1_ = false;
  ByteRewriter rewriter_;
  std::vector<int> keyboardStacks_[2];  // the main screen's, the alternate screen's
  int keyboardPushes_ = 0;
  int keyboardPops_ = 0;
};

}  // namespace korvat::e2e
