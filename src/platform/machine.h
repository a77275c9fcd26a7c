#pragma once
// The PC as the program sees it: screen memory, keyboard with its type-ahead
// buffer, timer, files and command interpreter. Every point where the program
// can be seen to wait presents the screen first; a wait that a key typed
// ahead (or already arrived) answers at once is not seen.

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/commands.h"
#include "platform/files.h"
#include "platform/key.h"
#include "platform/screen_memory.h"
#include "platform/terminal.h"
#include "platform/type_ahead.h"

namespace korvat {

inline constexpr Duration kFrameInterval = std::chrono::microseconds(16667);

class Machine {
 public:
  Machine(Terminal& terminal, Clock& clock, FileSystem& files, CommandRunner& commands)
      : terminal_(terminal), clock_(clock), files_(files), commands_(commands) {}

  ScreenMemory& screen() { return screen_; }
  FileSystem& files() { return files_; }
  Clock& clock() { return clock_; }

  // Blocks until a key waits or something else happens (a break, a resize);
  // true when a key waits, which it leaves there. A loop over it sleeps.
  // Mouse events count only `withMouse`; otherwise they are thrown away.
  bool waitForKey(bool withMouse = false);

  // The next key, after blocking as waitForKey() does when none is typed
  // ahead; none when that wait ended without a key. Mouse events are skipped
  // unless `withMouse`.
  std::optional<Key> readKey(bool withMouse = false) {
    if (!typeAhead_.empty() && (withMouse || !typeAhead_.front().isMouse())) {
      const Key k = typeAhead_.front();
      typeAhead_.pop_front();
      return k;
    }
    return waitAndReadKey(withMouse);
  }

  // The plain characters (codes 32-255) typed ahead at the front, up to `most`,
  // appended to `into` and taken; waits for nothing.
  std::size_t takeChars(std::size_t most, std::string& into);
  // The same, thrown away.
  void skipChars() { typeAhead_.dropChars(); }

  // Every key typed ahead is thrown away, those already arrived but not yet
  // read too.
  void dropTypeAhead();

  // Until the next runCommand(), keys are the command's: what is typed ahead
  // is dropped, and keys struck meanwhile wait for the command to read them.
  void leaveKeysToCommand();

  // Timed pause of seconds x 18.2065 ticks, rounded. Keys typed meanwhile stay.
  // A Ctrl+Break ends it early.
  void pause(double seconds);

  // Presents the screen as one frame of an animation, at most 60 a second.
  void growthFrame();

  // A Ctrl+Break (Ctrl+C or SIGINT) has come since the last call.
  bool takeBreak();

  // Runs a command with the terminal handed back; keys typed ahead of it are
  // dropped. `firstLine`, when given, is written on the normal screen before
  // the command starts. When the command fails and `holdPrompt` is given, it
  // is shown under the command's output and a key struck after it awaited
  // before the program's screen comes back.
  CommandResult runCommand(const std::string& text, const std::string* holdPrompt = nullptr,
                           const std::string* firstLine = nullptr);

  void setMouse(bool on) { terminal_.setMouse(on); }

  void present() {
    terminal_.present(screen_);
    screen_.markFramed();
  }

 private:
  bool collect(std::optional<Instant> deadline, bool keep = true);
  void awaitKey(bool withMouse);
  std::optional<Key> waitAndReadKey(bool withMouse);
  void dropMouse();
  void awaitHoldKey();

  Terminal& terminal_;
  Clock& clock_;
  FileSystem& files_;
  CommandRunner& commands_;
  ScreenMemory screen_{};
  TypeAhead typeAhead_;
  std::optional<Instant> lastFrame_;
  bool breakPending_ = false;
  bool keysLeft_ = false;  // keys are the next command's
};

}  // namespace korvat
