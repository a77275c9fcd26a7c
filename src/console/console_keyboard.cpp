// The waits for a key, the key reads (which wait too) and the timed pause.
#include <algorithm>

#include "console/console.h"

namespace korvat {

// Every wait for a key ends the program at once on a Ctrl+Break.
bool Console::waitForKey(bool withMouse) {
  const bool available = machine_.waitForKey(withMouse);
  checkBreak();
  return available;
}

std::optional<Key> Console::readKeyOrMouse() {
  std::optional<Key> key = machine_.readKey(true);
  checkBreak();
  return key;
}

std::string Console::inkey() {
  const std::optional<Key> key = machine_.readKey();
  checkBreak();
  return key ? key->text() : std::string();
}

void Console::sleep(double seconds) {
  machine_.pause(std::clamp(seconds, 0.0, 86400.0));
  checkBreak();
}

void Console::dropTypeAhead() { machine_.dropTypeAhead(); }

void Console::leaveKeysToCommand() { machine_.leaveKeysToCommand(); }

}  // namespace korvat
