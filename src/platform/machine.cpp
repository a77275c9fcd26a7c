#include "platform/machine.h"

#include <cmath>
#include <vector>

namespace korvat {

void Machine::collect(std::optional<Instant> deadline) {
  std::vector<Key> keys;
  terminal_.waitInput(deadline, keys);
  for (const Key& k : keys) {
    // Ctrl+C is Ctrl+Break: it never reaches the program as a key.
    if (k.kind == Key::Kind::Char && k.code == 3) {
      breakPending_ = true;
      continue;
    }
    typeAhead_.push_back(k);
  }
  if (terminal_.takeBreak()) breakPending_ = true;
}

void Machine::dropMouse() {
  while (!typeAhead_.empty() && typeAhead_.front().isMouse()) typeAhead_.pop_front();
}

// Only a wait that finds no key typed ahead can be seen, so only that one
// presents: a paste is drawn once, when it has been taken in.
void Machine::awaitKey(bool withMouse) {
  if (!withMouse) dropMouse();
  if (!typeAhead_.empty()) return;
  present();
  collect(std::nullopt);
  if (!withMouse) dropMouse();
}

bool Machine::keyAvailable(bool withMouse) {
  awaitKey(withMouse);
  return !typeAhead_.empty();
}

std::optional<Key> Machine::readKey(bool withMouse) {
  awaitKey(withMouse);
  if (typeAhead_.empty()) return std::nullopt;
  Key k = typeAhead_.front();
  typeAhead_.pop_front();
  return k;
}

void Machine::pause(double seconds) {
  const double ticks = std::round(seconds * kTicksPerSecond);
  const auto length =
      std::chrono::duration_cast<Duration>(std::chrono::duration<double>(ticks / kTicksPerSecond));
  const Instant end = clock_.now() + length;
  present();
  while (clock_.now() < end) collect(end);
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

CommandResult Machine::runCommand(const std::string& text, const std::string* holdPrompt) {
  present();
  terminal_.suspend();
  CommandResult result = commands_.run(text);
  if (result.started && result.status != 0 && holdPrompt != nullptr)
    terminal_.holdNormalScreen(*holdPrompt);
  terminal_.resume();
  present();
  return result;
}

}  // namespace korvat
