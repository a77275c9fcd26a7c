// Key-available test, non-waiting key read and the timed pause.
#include <algorithm>

#include "console/console.h"

namespace korvat {

bool Console::keyAvailable(bool withMouse) { return machine_.keyAvailable(withMouse); }

std::optional<Key> Console::readKeyOrMouse() { return machine_.readKey(true); }

std::string Console::inkey() {
  const std::optional<Key> key = machine_.readKey();
  return key ? key->text() : std::string();
}

void Console::sleep(double seconds) { machine_.pause(std::clamp(seconds, 0.0, 86400.0)); }

}  // namespace korvat
