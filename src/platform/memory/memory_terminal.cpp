/*
 * Replays a script of keys against a fake clock and records the frames and events a program
 * produces. Keys enter through key() and leave from the front, to the program through waitInput()
 * or to the command's list through giveDueKeysToCommand(). Only the front entry is tested for
 * being due, so a later key scripted first holds back those behind it.
 */
#include "platform/memory/memory_terminal.h"

namespace korvat {

void MemoryTerminal::type(std::string_view chars) {
  for (char c : chars) key(Key::ch(static_cast<std::uint8_t>(c)));
}

void MemoryTerminal::typeAt(Instant at, std::string_view chars) {
  for (char c : chars) key(Key::ch(static_cast<std::uint8_t>(c)), at);
}

void MemoryTerminal::key(Key k, std::optional<Instant> at) { script_.push_back({at, k}); }

void MemoryTerminal::present(const ScreenMemory& screen) {
  // Like the real presenter, a frame with no change sends nothing.
  if (shows(screen)) return;
  presentations_.push_back(screen);
  // Grows in step with presentations_, so one index finds a frame and its time.
  presentationTimes_.push_back(clock_.now());
}

bool MemoryTerminal::shows(const ScreenMemory& screen) const {
  return !presentations_.empty() && presentations_.back() == screen;
}

bool MemoryTerminal::due(const Scripted& s) const { return !s.at || *s.at <= clock_.now(); }

void MemoryTerminal::waitInput(std::optional<Instant> deadline, std::vector<Key>& keys) {
  if (deadline && *deadline <= clock_.now()) ++looks_;
  if (keysLeft_) {
    // Keys are not read now; the time passes all the same.
    if (!deadline) throw ScriptExhausted{};
    if (clock_.now() < *deadline) clock_.set(*deadline);
    return;
  }
  if (!script_.empty() && !due(script_.front())) {
    // An entry without a time counts as due, so one that is not due has a time to read.
    const Instant next = *script_.front().at;
    // With a key at 500 ms and a deadline of 300 ms the clock stops at 300 and no key comes; when
    // both fall together the key is delivered.
    if (deadline && *deadline < next) {
      if (clock_.now() < *deadline) clock_.set(*deadline);
      return;
    }
    clock_.set(next);
  }
  if (script_.empty()) {
    if (!deadline) throw ScriptExhausted{};
    if (clock_.now() < *deadline) clock_.set(*deadline);
    return;
  }
  while (!script_.empty() && due(script_.front())) {
    keys.push_back(script_.front().key);
    script_.pop_front();
  }
}

bool MemoryTerminal::takeBreak() {
  const bool was = break_;
  break_ = false;
  return was;
}

void MemoryTerminal::bell() { events_.emplace_back("bell"); }

void MemoryTerminal::leaveKeysToCommand() {
  keysLeft_ = true;
  events_.emplace_back("keys left");
}

void MemoryTerminal::suspend() {
  suspended_ = true;
  commandRan_ = true;
  events_.emplace_back("suspend");
}

// Keys struck up to now went to the command.
void MemoryTerminal::giveDueKeysToCommand() {
  // Set by suspend() and cleared here, so after holdNormalScreen() a following resume() takes
  // nothing more, and keys struck since stay for the program.
  if (!commandRan_) return;
  commandRan_ = false;
  keysLeft_ = false;
  while (!script_.empty() && due(script_.front())) {
    commandKeys_.push_back(script_.front().key);
    script_.pop_front();
  }
}

void MemoryTerminal::resume() {
  giveDueKeysToCommand();
  suspended_ = false;
  events_.emplace_back("resume");
}

void MemoryTerminal::showOnNormalScreen(const std::string& line) {
  events_.emplace_back("before:" + line);
}

void MemoryTerminal::holdNormalScreen(const std::string& prompt) {
  giveDueKeysToCommand();
  events_.emplace_back("hold:" + prompt);
}

void MemoryTerminal::setMouse(bool on) {
  mouse_ = on;
  events_.emplace_back(on ? "mouse on" : "mouse off");
}

}  // namespace korvat
