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

  // Brings what the terminal shows up to date with `screen`: one frame. Since
  // the last one, only the rows `screen.writes` names can have changed.
  virtual void present(const ScreenMemory& screen) = 0;

  // Whether the last frame presented was `screen`, so that presenting it again
  // would change nothing.
  virtual bool shows(const ScreenMemory& screen) const = 0;

  // Waits until input arrives, a signal or a resize comes, or `deadline` passes
  // (no deadline: no limit), and appends the keys decoded meanwhile to `keys`.
  // A deadline already passed takes what has arrived without waiting. May
  // return with no key. Ends the program (throws ProgramEnd) on a fatal signal
  // or a hang-up.
  virtual void waitInput(std::optional<Instant> deadline, std::vector<Key>& keys) = 0;

  // Whether input may have arrived unread since the last waitInput(): false
  // only where the last read took all there was, so that a look without
  // waiting would find nothing.
  virtual bool inputMayBeWaiting() const { return true; }

  // True once for each Ctrl+Break that arrived from outside (SIGINT).
  virtual bool takeBreak() = 0;

  // Sounds the bell.
  virtual void bell() = 0;

  // Until resume(), keys struck are left for the command about to run: no
  // longer read, and taken in as its normal input would be (without echo).
  // Ctrl+C still breaks.
  virtual void leaveKeysToCommand() = 0;

  // Hands the terminal back in its normal state (for a command) and takes it
  // again; keys struck while the command ran were its own and are dropped.
  // After resume() the next present() draws the whole screen.
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // While suspended, before the command: writes `line` on the normal screen,
  // on a line of its own, so that it stands above what the command writes.
  virtual void showOnNormalScreen(const std::string& line) = 0;

  // While suspended, after the command: shows `prompt` on the normal screen;
  // keys struck from then on are read again.
  virtual void holdNormalScreen(const std::string& prompt) = 0;

  // Mouse reports on or off; off is the default.
  virtual void setMouse(bool on) = 0;
};

}  // namespace korvat
