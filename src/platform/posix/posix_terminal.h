#pragma once
// The real terminal: /dev/tty in raw mode on the alternate screen, the screen
// memory presented through the presenter, keys decoded from what is read, and
// the signals that end the program, interrupt it or resize the terminal.
// Every change start() makes is an undo step; teardown() runs them once.

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/posix_signals.h"
#include "platform/posix/undo_stack.h"
#include "platform/terminal.h"
#include "platform/vt/key_decoder.h"
#include "platform/vt/presenter.h"
#include "platform/vt/size_notice.h"
#include "platform/vt/terminal_modes.h"
#include "platform/vt/terminal_profile.h"

namespace korvat {

inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kCtrlL = 12;
inline constexpr std::uint8_t kCtrlZ = 26;

class PosixTerminal : public Terminal {
 public:
  explicit PosixTerminal(Clock& clock);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // Why the program cannot run here, found before anything is changed; none
  // when it can.
  static std::optional<std::string> unusableReason();
  // What the environment says of this terminal: TERM and its terminfo entry,
  // TMUX, the locale and NO_COLOR.
  static TerminalFacts factsFromEnvironment();

  // Takes the terminal: signal handling, raw mode, the alternate screen.
  // Throws std::system_error when the terminal will not be set up.
  void start();

  // Gives everything back as start() found it; later calls do nothing.
  void teardown();

  // After teardown(): one line of console text on the user's own screen.
  void writeLineAfterTeardown(std::string_view text);

  void present(const ScreenMemory& screen) override;
  bool shows(const ScreenMemory& screen) const override;
  void waitInput(std::optional<Instant> deadline, std::vector<Key>& keys) override;
  bool inputMayBeWaiting() const override { return !drained_; }
  bool takeBreak() override;
  void bell() override;
  void leaveKeysToCommand() override;
  void suspend() override;
  void resume() override;
  void showOnNormalScreen(const std::string& line) override;
  void holdNormalScreen(const std::string& prompt) override;
  void setMouse(bool on) override;

 private:
  void chooseProfile();
  void adoptProfile(const TerminalProfile& profile);
  void refineProfile();
  std::string queries();
  void settleReplies();
  void openTty();
  enum class ModesAt { kNow, kAfterOutput };
  void enterRawMode(ModesAt at = ModesAt::kAfterOutput);
  void enterAlternateScreen();
  void leaveAlternateScreen();
  std::string switchModes();
  bool writeAll(std::string_view bytes) const;
  bool writeWhileGivingBack(std::string_view bytes);
  void writeOrHangUp(std::string_view bytes);
  void writeFirst(std::string_view bytes);
  void keep(const ScreenMemory& screen);
  [[noreturn]] void hangUp();

  bool screenActive() const { return on_.has(TerminalMode::kAlternateScreen); }
  bool lookAtSignals();
  bool catchUpResize();
  void refreshView();
  TerminalSize querySize() const;
  std::string freshLine() const;

  struct Readable {
    bool input = false;    // the tty
    bool signals = false;  // the signal self-pipe
  };
  std::optional<Instant> wakeTime(std::optional<Instant> deadline) const;
  Readable pollOnce(std::optional<Instant> wake);
  bool readsCanBlock();
  bool readBlocking(std::vector<Key>& keys);
  using SmallRead = std::array<char, 256>;
  ssize_t readSome(int fd, SmallRead& small, char*& buffer);
  void readInput(std::vector<Key>& keys) { readFrom(inFd_, keys); }
  bool readFrom(int fd, std::vector<Key>& keys);
  void expireDecoder(std::vector<Key>& keys);
  void deliver(std::vector<Key>& keys, std::size_t from);
  void takeKeysBack();
  termios ownModes() const;
  bool lookAtStops(const SignalNotes& notes);
  void stopHere();
  void retakeAfterStop();

  Clock& clock_;
  int inFd_ = -1;
  int outFd_ = -1;
  bool ownTty_ = false;
  int blockingFd_ = -1;  // the tty once more, blocking, for waits without a deadline
  bool blockingTried_ = false;
  unsigned notesSeen_ = 0;  // notesLeft() at the last look at the notes
  termios normal_{};        // the user's settings, put back exactly
  TerminalFacts facts_;
  TerminalProfile profile_;
  Presenter presenter_;
  KeyDecoder decoder_;
  UndoStack session_;  // what lasts the whole run: the signal handlers
  UndoStack modes_;    // raw mode and the alternate screen, given back for a command

  ScreenMemory last_{};  // the last screen presented, for repaints
  bool hasScreen_ = false;
  TerminalSize size_{};
  bool noticeShown_ = false;
  bool rawActive_ = false;
  bool keysLeft_ = false;              // the tty is not read: its keys are the next command's
  bool holdShown_ = false;             // a prompt stands on the normal screen
  bool protocolAfterCommand_ = false;  // the keyboard protocol was on before keys were left
  ModeSet wanted_ =
      ModeSet{}.with(TerminalMode::kAlternateScreen);  // while the program has the screen
  ModeSet on_;                                         // what the terminal has now
  std::string held_;             // the start's switch and queries, for the first frame's write
  bool queried_ = false;         // the queries went out (once, at the first start)
  bool repliesSettled_ = false;  // their last answer came, or was waited for in vain
  bool hungUp_ = false;
  bool frameCut_ = false;   // a write to the terminal did not end whole
  bool stalled_ = false;    // the terminal took nothing for a while as it was given back
  bool pageReads_ = false;  // a read filled the small buffer: reads of a page from now on
  bool drained_ = false;    // the last read took less than it had room for
  unsigned seenInterrupts_ = 0;
  unsigned seenResizes_ = 0;
  unsigned seenStops_ = 0;
  unsigned seenContinues_ = 0;
  unsigned takenBreaks_ = 0;
};

}  // namespace korvat
