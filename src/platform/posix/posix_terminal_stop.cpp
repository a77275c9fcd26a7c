// PosixTerminal's suspension, as in other full-screen programs: Ctrl+Z or a
// SIGTSTP gives the terminal back as it was found and stops the process; when
// it is continued the terminal is taken again and the screen drawn anew at
// the size it has now.

#include "platform/posix/posix_terminal.h"

#include <system_error>

#include "platform/posix/tty_modes.h"

namespace korvat {

// True when the process was stopped or continued since the last look.
bool PosixTerminal::lookAtStops(const SignalNotes& notes) {
  bool arrived = false;
  if (notes.stops != seenStops_) {
    seenStops_ = notes.stops;
    stopHere();
    arrived = true;
  }
  const unsigned continues = signalNotes().continues;
  if (continues != seenContinues_) {
    // Stopped by a signal that cannot be caught: the modes and the screen
    // may have been changed meanwhile.
    seenContinues_ = continues;
    retakeAfterStop();
    arrived = true;
  }
  return arrived;
}

void PosixTerminal::stopHere() {
  const bool hadRaw = rawActive_;
  const bool hadScreen = screenActive();
  settleReplies();
  modes_.unwind();
  const Instant stoppedAt = clock_.now();
  stopUntilContinued();
  clock_.leaveOut(clock_.now() - stoppedAt);
  seenContinues_ = signalNotes().continues;
  seenStops_ = signalNotes().stops;
  try {
    if (hadRaw) enterRawMode();
    if (hadScreen) {
      chooseProfile();
      enterAlternateScreen();
    }
  } catch (const std::system_error&) {
    hangUp();
  }
  seenResizes_ = signalNotes().resizes;
  size_ = querySize();
  if (hadScreen) refreshView();
}

void PosixTerminal::retakeAfterStop() {
  if (rawActive_) setModesAfterOutput(inFd_, ownModes());
  if (!screenActive()) return;
  // The keyboard protocol's flags are still on the screen's stack: pushed
  // again, one push would outlive the program.
  const ModeSet kept = on_.has(TerminalMode::kKeyboardProtocol)
                           ? ModeSet{}.with(TerminalMode::kKeyboardProtocol)
                           : ModeSet{};
  writeOrHangUp(modeChange(kept, on_));
  seenResizes_ = signalNotes().resizes;
  size_ = querySize();
  refreshView();
}

}  // namespace korvat
