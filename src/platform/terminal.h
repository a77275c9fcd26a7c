#pragma once
// The terminal as the rest of the program sees it: a display for the screen
// memory and a source of keys. The POSIX form drives a real tty; the in-memory
// form records presentations and replays scripted keys.

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/key.h"
#include "platform/screen_memory.h"

namespace korvat {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Brings what the terminal shows up to date with `screen`: one frame.
  virtual void present(const ScreenMemory& screen) = 0;

  // Whether the last frame presented was `screen`, so that presenting it again
  // would change nothing.
  virtual bool shows(const ScreenMemory& screen) const = 0;

  // Waits until input arrives, a signal or a resize comes, or `deadline` passes
  // (no deadline: no limit), and appends the keys decoded meanwhile to `keys`.
  // May return with no key. Ends the program (throws ProgramEnd) on a fatal
  // signal or a hang-up.
  virtual void waitInput(std::optional<Instant> deadline, std::vector<Key>& keys) = 0;

  // True once for each Ctrl+Break that arrived from outside (SIGINT).
  virtual bool takeBreak() = 0;

  // Hands the terminal back in its normal state (for a command) and takes it
  // again; after resume() the next present() draws the whole screen.
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // While suspended: shows `prompt` on the normal screen and waits for one key.
  virtual void holdNormalScreen(const std::string& prompt) = 0;

  // Mouse reports on or off; off is the default.
  virtual void setMouse(bool on) = 0;
};

}  // namespace korvat
