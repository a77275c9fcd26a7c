#pragma once
// The terminal for tests: keeps every presentation and replays scripted keys.
// Waiting moves the fake clock instead of sleeping; a wait for a key with the
// script used up throws ScriptExhausted, which ends the program under test.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/fake_clock.h"
#include "platform/terminal.h"

namespace korvat {

struct ScriptExhausted {};

class MemoryTerminal : public Terminal {
 public:
  explicit MemoryTerminal(FakeClock& clock) : clock_(clock) {}

  // Keys that arrive at once (typed ahead), or at a later time.
  void type(std::string_view chars);
  void key(Key k, std::optional<Instant> at = std::nullopt);
  void typeAt(Instant at, std::string_view chars);
  void sendBreak() { break_ = true; }
  // Reads that take all there is, as a key struck alone is read whole.
  void readWhole() { readsWhole_ = true; }

  const std::vector<ScreenMemory>& presentations() const { return presentations_; }
  const std::vector<Instant>& presentationTimes() const { return presentationTimes_; }
  const ScreenMemory& shown() const { return presentations_.back(); }
  const std::vector<std::string>& events() const { return events_; }
  bool suspended() const { return suspended_; }
  bool mouse() const { return mouse_; }
  std::size_t keysLeft() const { return script_.size(); }
  // The waits that only looked: with a deadline already passed.
  int looks() const { return looks_; }
  // The keys a command was left to read: struck while it ran or was about to.
  const std::vector<Key>& commandKeys() const { return commandKeys_; }

  void present(const ScreenMemory& screen) override;
  bool shows(const ScreenMemory& screen) const override;
  void waitInput(std::optional<Instant> deadline, std::vector<Key>& keys) override;
  bool inputMayBeWaiting() const override { return !readsWhole_; }
  bool takeBreak() override;
  void bell() override;
  void leaveKeysToCommand() override;
  void suspend() override;
  void resume() override;
  void showOnNormalScreen(const std::string& line) override;
  void holdNormalScreen(const std::string& prompt) override;
  void setMouse(bool on) override;

 private:
  struct Scripted {
    std::optional<Instant> at;
    Key key;
  };

  bool due(const Scripted& s) const;
  void giveDueKeysToCommand();

  FakeClock& clock_;
  std::deque<Scripted> script_;
  std::vector<ScreenMemory> presentations_;
  std::vector<Instant> presentationTimes_;
  std::vector<std::string> events_;
  bool break_ = false;
  bool readsWhole_ = false;
  int looks_ = 0;
  bool suspended_ = false;
  bool mouse_ = false;
  bool keysLeft_ = false;
  bool commandRan_ = false;
  std::vector<Key> commandKeys_;
};

}  // namespace korvat
