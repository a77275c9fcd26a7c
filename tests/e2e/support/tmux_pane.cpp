#include "support/tmux_pane.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/piped_run.h"

namespace korvat::e2e {
namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr std::chrono::milliseconds kPoll{20};

}  // namespace

// Gives the first executable tmux in PATH, or "" when there is none. Empty PATH entries are
// skipped.
std::string TmuxPane::tmuxPath() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/tmux";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The server's socket is in the test's own folder, gone with it, not in
// tmux's shared one.
TmuxPane::TmuxPane(const TempDir& cwd, const std::string& term)
    : tmuxPath_(tmuxPath()), socket_(cwd.file("tmux.socket")), config_(cwd.file(".tmux.conf")) {
  writeFile(config_, "set -g status off\nset -g default-terminal " + term +
                         "\nset -sg escape-time 10\nset -g remain-on-exit on\n");
  // The pane keeps what korvat left once it has ended, for the last look.
  const std::string command =
      "cd " + shellQuoted(cwd.path()) + " && " + shellQuoted(KORVAT_BINARY) + "; exec sleep 600";
  tmux({"new-session", "-d", "-s", "korvat", "-x", std::to_string(kCols), "-y",
        std::to_string(kRows), command});
}

TmuxPane::~TmuxPane() {
  try {
    tmux({"kill-server"});
  } catch (const std::exception&) {
    // The server has gone already.
  }
}

std::string TmuxPane::tmux(std::vector<std::string> args) const {
  std::vector<std::string> argv = {tmuxPath_, "-S", socket_, "-f", config_};
  argv.insert(argv.end(), args.begin(), args.end());
  PipedRun run;
  run.argv = std::move(argv);
  run.env = {{"LC_ALL", "C.UTF-8"}};
  const PipedResult result = runPiped(run);
  if (result.exit.text() != "exit 0") {
    throw std::runtime_error("tmux " + args.front() + ": " + result.exit.text() + " " + result.err);
  }
  return result.out;
}

std::vector<std::string> TmuxPane::attachCommand() const {
  return {tmuxPath_, "-S", socket_, "-f", config_, "attach-session", "-t", "korvat"};
}

void TmuxPane::type(std::string_view text) const {
  // With -l the text goes in literally: "Enter" types five letters here, while key("Enter")
  // presses the key.
  tmux({"send-keys", "-t", "korvat", "-l", std::string(text)});
}

void TmuxPane::key(const char* name) const { tmux({"send-keys", "-t", "korvat", name}); }

// capture-pane writes each row with the SGR changes from the row before, all
// 80 cells of it (-N); the rows go into a fresh terminal one below the other.
std::unique_ptr<VirtualTerminal> TmuxPane::capture() const {
  auto screen = std::make_unique<VirtualTerminal>(kRows, kCols);
  std::istringstream rows(tmux({"capture-pane", "-p", "-e", "-N", "-t", "korvat"}));
  int row = 1;
  for (std::string text; row <= kRows && std::getline(rows, text); ++row) {
    // Moves to the start of the row without resetting the colours, because each captured row
    // builds on the rendition the one before left.
    screen->feed("\x1b[" + std::to_string(row) + "H" + text);
  }
  std::istringstream cursor(
      tmux({"display-message", "-p", "-t", "korvat", "#{cursor_y} #{cursor_x} #{cursor_flag}"}));
  int y = 0;
  int x = 0;
  int shown = 1;
  cursor >> y >> x >> shown;
  // tmux counts the cursor from 0 and the escape sequence from 1: y 4, x 10 becomes row 5, column
  // 11.
  screen->feed("\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H" +
               (shown != 0 ? "\x1b[?25h" : "\x1b[?25l"));
  return screen;
}

bool TmuxPane::waitFor(const std::function<bool(const VirtualTerminal&)>& until,
                       std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Looks before checking the clock, so a timeout of 0 still captures once.
  while (!until(*capture())) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

}  // namespace korvat::e2e
