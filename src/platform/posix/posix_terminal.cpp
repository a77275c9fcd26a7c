#include "platform/posix/posix_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/posix/locale_codeset.h"
#include "platform/posix/terminfo_entry.h"
#include "platform/posix/tty_foreground.h"
#include "platform/posix/tty_modes.h"
#include "platform/program_end.h"
#include "platform/vt/cp437.h"
#include "platform/vt/reduced_glyphs.h"
#include "platform/vt/terminal_answers.h"
#include "platform/vt/terminal_modes.h"

namespace korvat {
namespace {

constexpr std::string_view kEmergencyNormal = "\x1b[0m";

[[noreturn]] void failSetUp(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string_view termName() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
}

}  // namespace

PosixTerminal::PosixTerminal(Clock& clock) : clock_(clock) { chooseProfile(); }

// At the start and whenever the terminal is taken back from a command or a
// stop: the environment read again, with what the terminal has answered.
void PosixTerminal::chooseProfile() {
  facts_ = factsFromEnvironment();
  facts_.answers = decoder_.answers();
  adoptProfile(profileFor(facts_));
}

// The next frame draws everything by `profile`.
void PosixTerminal::adoptProfile(const TerminalProfile& profile) {
  profile_ = profile;
  presenter_.reprofile(profile_);
  wanted_ = profile_.sevenBit ? wanted_.with(TerminalMode::kCharsetSwitching)
                              : wanted_.without(TerminalMode::kCharsetSwitching);
}

// An answer came, between frames. Where it changes how cells look (the glyph
// set) the screen is drawn anew at once; where it changes only how they may be
// encoded, nothing is drawn again.
void PosixTerminal::refineProfile() {
  if (decoder_.answers().primaryAnswered) repliesSettled_ = true;
  facts_.answers = decoder_.answers();
  const TerminalProfile refined = profileFor(facts_);
  if (refined == profile_) return;
  const bool sameLook = refined.sevenBit == profile_.sevenBit &&
                        refined.asciiOnly == profile_.asciiOnly &&
                        refined.noColour == profile_.noColour;
  if (sameLook) {
    profile_ = refined;
    presenter_.refine(profile_);
    return;
  }
  adoptProfile(refined);
  if (screenActive()) refreshView();
}

// Asked once, at the first start, in the write that takes the screen, and
// never waited for: the answers come in with the keys. The probe only where
// the locale does not say UTF-8.
std::string PosixTerminal::queries() {
  if (queried_) return {};
  queried_ = true;
  std::string out(kKeyboardProtocolQuery);
  out += kIdentityQueries;
  if (!facts_.utf8) {
    out += kUtf8Probe;
    decoder_.awaitCursorReport(true);
  }
  out += kSentinelQuery;
  return out;
}

PosixTerminal::~PosixTerminal() {
  teardown();
  if (blockingFd_ >= 0) {
    interruptReadsOn(-1);
    close(blockingFd_);
  }
  if (ownTty_) close(inFd_);
}

std::optional<std::string> PosixTerminal::unusableReason() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
    return "korvat: standard input and output must be a terminal";
  const std::string_view term = termName();
  if (term.empty()) return "korvat: TERM is not set, so the terminal cannot be driven full-screen";
  if (term == "dumb") return "korvat: this terminal (TERM=dumb) cannot show full-screen programs";
  return std::nullopt;
}

TerminalFacts PosixTerminal::factsFromEnvironment() {
  TerminalFacts facts;
  facts.term = termName();
  facts.terminfo = readTerminfo(std::string(facts.term));
  facts.utf8 = namesUtf8(characterLocale());
  const char* noColour = std::getenv("NO_COLOR");
  facts.noColour = noColour != nullptr && *noColour != '\0';
  facts.insideTmux = std::getenv("TMUX") != nullptr;
  return facts;
}

void PosixTerminal::start() {
  openTty();
  if (tcgetattr(inFd_, &normal_) < 0) failSetUp("cannot read the terminal's settings");
  // The rest of the signals are taken once the first frame is out.
  if (!beginSignalHandlers()) failSetUp("cannot set up signal handling");
  session_.push([] { removeSignalHandlers(); });
  const SignalNotes notes = signalNotes();
  seenInterrupts_ = takenBreaks_ = notes.interrupts;
  seenResizes_ = notes.resizes;
  seenStops_ = notes.stops;
  seenContinues_ = notes.continues;
  // Output another process left that the terminal has not taken is not waited
  // for: a terminal that takes nothing would hold the start up, with the
  // signals that could end it held back.
  enterRawMode(ModesAt::kNow);
  enterAlternateScreen();
  size_ = querySize();
  refreshView();
}

void PosixTerminal::teardown() {
  settleReplies();
  modes_.unwind();
  // Input still in flight must not land at the user's shell prompt.
  if (!hungUp_) discardPendingInput(inFd_);
  session_.unwind();
}

void PosixTerminal::openTty() {
  // Close-on-exec, so that a command's processes do not hold the terminal.
  // Not blocking from the open on, our own open file, so no other process
  // sees it: writes that the terminal does not take wait in poll(), where a
  // signal can end them.
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    inFd_ = outFd_ = fd;
    ownTty_ = true;
  } else {
    inFd_ = STDIN_FILENO;
    outFd_ = STDOUT_FILENO;
  }
}

void PosixTerminal::enterRawMode(ModesAt at) {
  if (rawActive_) return;
  const termios raw = ownModes();
  const bool set = at == ModesAt::kNow ? setModesNow(inFd_, raw) : setModesAfterOutput(inFd_, raw);
  if (!set) failSetUp("cannot put the terminal in raw mode");
  rawActive_ = true;
  armEmergencyRestore(outFd_, inFd_, normal_, kEmergencyNormal);
  catchStops(true);
  modes_.push([this] {
    catchStops(false);
    disarmEmergencyRestore();
    // Output the terminal does not take is not waited for.
    if (stalled_) {
      setModesNow(inFd_, normal_);
    } else {
      setModesAfterOutput(inFd_, normal_);
    }
    rawActive_ = false;
  });
}

// The switch and the queries go out with the first frame, in its write.
void PosixTerminal::enterAlternateScreen() {
  held_ = modeChange(on_, wanted_);
  held_ += queries();
  on_ = wanted_;
  stalled_ = false;
  presenter_.invalidate();
  modes_.push([this] { leaveAlternateScreen(); });
}

void PosixTerminal::leaveAlternateScreen() {
  armEmergencyRestore(outFd_, inFd_, normal_, kEmergencyNormal);
  if (!held_.empty()) {  // nothing went out: there is nothing to undo
    held_.clear();
    on_ = ModeSet{};
    noticeShown_ = false;
    return;
  }
  std::string out(frameCut_ ? kInterruptedFrameReset : kFrameReset);
  out += modeChange(on_, ModeSet{});
  if (!hungUp_) writeWhileGivingBack(out);
  on_ = ModeSet{};
  noticeShown_ = false;
}

void PosixTerminal::writeLineAfterTeardown(std::string_view text) {
  if (hungUp_) return;
  std::string out;
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (profile_.sevenBit) {
      out += asciiGlyph(code);
    } else {
      out += profile_.asciiOnly ? reducedGlyph(code) : cp437Utf8(code);
    }
  }
  out += "\r\n";
  writeWhileGivingBack(out);
}

void PosixTerminal::hangUp() {
  hungUp_ = true;
  throw ProgramEnd{kHangUpStatus, ""};
}

void PosixTerminal::present(const ScreenMemory& screen) {
  keep(screen);
  hasScreen_ = true;
  if (!screenActive()) return;  // resume() draws it
  if (catchUpResize()) return;
  // Modes switched since the last frame go out with it, in its one write.
  std::string out = switchModes();
  if (!noticeShown_) out += presenter_.render(screen);
  writeOrHangUp(out);
}

// Only the rows written since the last frame can differ from it: a key's
// frame copies a row, not the whole screen.
void PosixTerminal::keep(const ScreenMemory& screen) {
  if (!hasScreen_) {
    last_ = screen;
    return;
  }
  forEachRow(screen.writes.rows & kAllRows, [&](int row) {
    const auto at = static_cast<std::size_t>(ScreenMemory::index(row, 1)) * 2;
    std::memcpy(&last_.bytes[at], &screen.bytes[at], std::size_t{kScreenCols} * 2);
  });
  last_.cursorRow = screen.cursorRow;
  last_.cursorCol = screen.cursorCol;
}

std::string PosixTerminal::switchModes() {
  std::string change = modeChange(on_, wanted_);
  on_ = wanted_;
  return change;
}

bool PosixTerminal::shows(const ScreenMemory& screen) const {
  return hasScreen_ && screen == last_;
}

// A resize seen since the last look: the size is asked again and the whole
// view drawn anew, since terminals may reflow or clear on a resize.
bool PosixTerminal::catchUpResize() {
  const unsigned resizes = signalNotes().resizes;
  if (resizes == seenResizes_) return false;
  seenResizes_ = resizes;
  size_ = querySize();
  if (screenActive()) refreshView();
  return true;
}

void PosixTerminal::refreshView() {
  presenter_.invalidate();
  std::string out = switchModes();
  out += kFrameModes;
  if (!fitsScreen(size_)) {
    noticeShown_ = true;
    writeOrHangUp(out + sizeNotice(size_, facts_.insideTmux, profile_.consoleFont));
    return;
  }
  noticeShown_ = false;
  if (!hasScreen_) {  // at the start: the first frame takes it along
    held_ += out;
    return;
  }
  out += presenter_.render(last_);
  writeOrHangUp(out);
}

TerminalSize PosixTerminal::querySize() const {
  winsize ws{};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) < 0 && ioctl(inFd_, TIOCGWINSZ, &ws) < 0) return {};
  return {ws.ws_col, ws.ws_row};
}

bool PosixTerminal::takeBreak() {
  const unsigned interrupts = signalNotes().interrupts;
  if (interrupts == takenBreaks_) return false;
  takenBreaks_ = interrupts;
  return true;
}

void PosixTerminal::bell() {
  if (!hungUp_) writeAll("\a");
}

// Keys go on as the shell reads them: the keyboard protocol goes off at once
// (so Ctrl+C is a SIGINT and Esc a plain ESC), until resume().
void PosixTerminal::leaveKeysToCommand() {
  settleReplies();
  protocolAfterCommand_ = wanted_.has(TerminalMode::kKeyboardProtocol);
  wanted_ = wanted_.without(TerminalMode::kKeyboardProtocol);
  if (screenActive()) writeOrHangUp(switchModes());
  keysLeft_ = true;
  if (!setModesAfterOutput(inFd_, ownModes())) hangUp();
}

// Raw mode, but while keys are left to a command the input side as it takes them.
termios PosixTerminal::ownModes() const {
  const termios raw = rawModeFrom(normal_);
  return keysLeft_ ? commandInputModeFrom(normal_, raw) : raw;
}

void PosixTerminal::suspend() {
  settleReplies();
  modes_.unwind();
}

// After a command: what was struck for it and is left unread is dropped, and
// raw mode comes back.
void PosixTerminal::takeKeysBack() {
  if (keysLeft_ && protocolAfterCommand_) wanted_ = wanted_.with(TerminalMode::kKeyboardProtocol);
  keysLeft_ = false;
  if (rawActive_) return;
  discardPendingInput(inFd_);
  try {
    enterRawMode();
  } catch (const std::system_error&) {
    hangUp();
  }
}

void PosixTerminal::resume() {
  // An interactive shell may leave its own group in the foreground; the
  // terminal is taken back before modes are set (which would stop us with SIGTTOU).
  reclaimForeground(inFd_);
  takeKeysBack();
  if (holdShown_) writeOrHangUp("\r\n");  // the key struck at the prompt ends its line
  holdShown_ = false;
  chooseProfile();
  try {
    enterAlternateScreen();
  } catch (const std::system_error&) {
    hangUp();
  }
  seenResizes_ = signalNotes().resizes;
  size_ = querySize();
  refreshView();
}

void PosixTerminal::showOnNormalScreen(const std::string& line) {
  writeOrHangUp(freshLine() + line + "\r\n");
}

void PosixTerminal::holdNormalScreen(const std::string& prompt) {
  takeKeysBack();  // raw mode stays on for resume(), so no key struck after the prompt is lost
  writeOrHangUp(freshLine() + prompt);
  holdShown_ = true;
}

// Moves to column 1 of a new line unless the cursor is there already: a full
// row of blanks wraps only from a later column, and CR then returns.
std::string PosixTerminal::freshLine() const {
  const TerminalSize size = querySize();
  if (size.cols <= 0) return "\r\n";
  return std::string(static_cast<std::size_t>(size.cols), ' ') + "\r\x1b[K";
}

void PosixTerminal::setMouse(bool on) {
  wanted_ = on ? wanted_.with(TerminalMode::kMouse) : wanted_.without(TerminalMode::kMouse);
  decoder_.setMouse(on);  // the switch itself goes out with the next frame
}

}  // namespace korvat
