#include "platform/machine.h"

#include <cmath>

namespace korvat {
namespace {

// A flood being dropped ends, and what follows it is read later.
constexpr int kMostDropReads = 256;

}  // namespace

// One batch of input onto the type-ahead; signals and the bound are looked at
// once for the whole batch. True when any key arrived. Keys not to be kept are
// dropped with the batch, and ring no bell.
bool Machine::collect(std::optional<Instant> deadline, bool keep) {
  std::vector<Key>& keys = typeAhead_.intake();
  const std::size_t mark = typeAhead_.mark();
  terminal_.waitInput(deadline, keys);
  const bool arrived = keys.size() > mark;
  // Ctrl+C is Ctrl+Break: it never reaches the program as a key.
  const TypeAhead::Settled settled = typeAhead_.settle(mark);
  if (settled.brk || terminal_.takeBreak()) breakPending_ = true;
  if (!keep) {
    typeAhead_.clear();
  } else if (settled.overflow) {
    terminal_.bell();
  }
  return arrived;
}

void Machine::dropMouse() {
  while (!typeAhead_.empty() && typeAhead_.front().isMouse()) typeAhead_.pop_front();
}

// Only a wait that finds no key, typed ahead or arrived, can be seen, so only
// that one presents: a paste is drawn once, when it has been taken in.
void Machine::awaitKey(bool withMouse) {
  if (!withMouse) dropMouse();
  if (!typeAhead_.empty()) return;
  // A key struck alone was read whole: no look for more before its frame.
  if (terminal_.inputMayBeWaiting()) {
    collect(clock_.now());
    if (!withMouse) dropMouse();
    if (!typeAhead_.empty() || breakPending_) return;
  }
  present();
  collect(std::nullopt);
  if (!withMouse) dropMouse();
}

bool Machine::waitForKey(bool withMouse) {
  awaitKey(withMouse);
  return !typeAhead_.empty();
}

std::optional<Key> Machine::waitAndReadKey(bool withMouse) {
  awaitKey(withMouse);
  if (typeAhead_.empty()) return std::nullopt;
  const Key k = typeAhead_.front();
  typeAhead_.pop_front();
  return k;
}

std::size_t Machine::takeChars(std::size_t most, std::string& into) {
  dropMouse();
  return typeAhead_.takeChars(most, into);
}

void Machine::dropTypeAhead() {
  typeAhead_.clear();
  if (keysLeft_) return;  // the terminal is not read now
  for (int i = 0; i < kMostDropReads && collect(clock_.now(), false); ++i) {
  }
}

void Machine::leaveKeysToCommand() {
  dropTypeAhead();
  terminal_.leaveKeysToCommand();
  keysLeft_ = true;
}

void Machine::pause(double seconds) {
  const double ticks = std::round(seconds * kTicksPerSecond);
  const auto length =
      std::chrono::duration_cast<Duration>(std::chrono::duration<double>(ticks / kTicksPerSecond));
  const Instant end = clock_.now() + length;
  present();
  while (clock_.now() < end && !breakPending_) collect(end);
}

void Machine::growthFrame() {
  // A step that changed nothing on the screen (a frame too small to draw) is
  // not a frame and costs no time.
  if (terminal_.shows(screen_)) return;
  if (lastFrame_) {
    const Instant due = *lastFrame_ + kFrameInterval;
    while (clock_.now() < due) collect(due);
  }
  present();
  lastFrame_ = clock_.now();
}

bool Machine::takeBreak() {
  if (terminal_.takeBreak()) breakPending_ = true;
  const bool was = breakPending_;
  breakPending_ = false;
  return was;
}

CommandResult Machine::runCommand(const std::string& text, const std::string* holdPrompt,
                                  const std::string* firstLine) {
  dropTypeAhead();
  present();
  terminal_.suspend();
  if (firstLine != nullptr) terminal_.showOnNormalScreen(*firstLine);
  CommandResult result = commands_.run(text);
  keysLeft_ = false;
  if (result.started && result.status != 0 && holdPrompt != nullptr) {
    terminal_.holdNormalScreen(*holdPrompt);
    awaitHoldKey();
  }
  terminal_.resume();
  present();
  return result;
}

// The key that ends the hold is taken; any struck after it stay typed ahead.
void Machine::awaitHoldKey() {
  dropMouse();
  while (typeAhead_.empty() && !breakPending_) {
    collect(std::nullopt);
    dropMouse();
  }
  if (!typeAhead_.empty()) typeAhead_.pop_front();
}

}  // namespace korvat
