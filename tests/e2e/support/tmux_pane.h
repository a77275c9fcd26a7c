#pragma once
// korvat in a pane of a real tmux server of its own (a socket no other test
// shares), 80 x 25 with the status line off: a terminal this program did not
// write. The pane is read back with capture-pane into a VirtualTerminal, so
// the checks that read libvterm's screen read tmux's the same way.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"
#include "support/virtual_terminal.h"

namespace korvat::e2e {

class TmuxPane {
 public:
  // Where tmux is on PATH; empty when it is not installed.
  static std::string tmuxPath();

  // Starts the server and korvat in `cwd`, under TERM=`term` (tmux's
  // default-terminal). Throws when tmux will not start.
  TmuxPane(const TempDir& cwd, const std::string& term);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void type(std::string_view text) const;  // as typed, character by character
  void key(const char* name) const;        // a key by tmux's name: Enter, Up

  // The pane now: characters, colours and the cursor.
  std::unique_ptr<VirtualTerminal> capture() const;
  bool waitFor(const std::function<bool(const VirtualTerminal&)>& until,
               std::chrono::milliseconds timeout) const;
  std::string dump() const { return capture()->dump(); }
  // The command line of a client attached to the pane (a session of its own
  // shows what tmux draws, cells that capture-pane leaves out included).
  std::vector<std::string> attachCommand() const;

 private:
  std::string tmux(std::vector<std::string> args) const;

  std::string tmuxPath_;
  std::string socket_;
  std::string config_;
};

}  // namespace korvat::e2e
