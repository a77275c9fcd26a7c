#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "support/exit_result.h"
#include "support/output_log.h"
#include "support/session_options.h"
#include "support/unique_fd.h"
#include "support/virtual_terminal.h"

namespace korvat::e2e {

inline constexpr std::chrono::milliseconds kDefaultTimeout{5000};

// A program running in a pseudo-terminal of its own, its output shown on a
// VirtualTerminal. The test is the user at the keyboard:
//
//   PtySession s({.argv = {KORVAT_BINARY}, .cwd = dir.path()});
//   ASSERT_TRUE(s.waitForText("KORVAT")) << s.dump();
//   s.down();
//   s.enter();
//   EXPECT_EQ(s.waitExit().text(), "exit 0");
//
// Output is read only inside pump(), the waits and send(), so a test sees a screen
// that holds still between its own calls.
class PtySession {
 public:
  using Options = SessionOptions;
  using Predicate = std::function<bool(const VirtualTerminal&)>;

  // Starts the program; throws with the reason when it cannot be started.
  explicit PtySession(Options options);
  // Kills and reaps a program still running (its whole process group).
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- what the program shows
  // Reads what has arrived, waiting up to timeout for the first byte; returns the bytes read.
  std::size_t pump(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
  // Pumps until the predicate holds; false on timeout or when the program ended
  // without making it hold.
  bool waitFor(const Predicate& until, std::chrono::milliseconds timeout = kDefaultTimeout);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Pumps until no output has come for `quiet`; false on timeout.
  bool waitQuiet(std::chrono::milliseconds quiet,
                 std::chrono::milliseconds timeout = kDefaultTimeout);

  const VirtualTerminal& screen() const { return screen_; }
  std::string dump() const { return screen_.dump(); }
  const OutputLog& output() const { return output_; }
  const std::string& rawOutput() const { return output_.raw(); }
  OutputMark mark() const { return output_.mark(); }
  // Standard output, when started with stdinNotTty.
  const std::string& pipeOutput() const { return pipeOutput_; }

  // --- the keyboard
  void send(std::string_view bytes);
  void text(std::string_view typed) { send(typed); }
  void up();
  void down();
  void left();
  void right();
  void enter();
  // A lone Esc; the program tells it from a sequence by a pause, so wait for its
  // effect before the next key.
  void esc();

  // --- the terminal
  // New size for the terminal; the kernel sends SIGWINCH to the foreground group.
  void resize(int rows, int cols);
  // The same, without reading what has come: for a terminal that has stopped
  // reading (the screen keeps its size).
  void resizeUnread(int rows, int cols);
  // Bytes the program wrote that the terminal has not read yet.
  std::size_t unreadOutput() const;
  const termios& termiosBefore() const { return termiosBefore_; }
  // The terminal's settings now, also after the program has ended; not after closeMaster().
  termios termiosNow() const;
  // Output of another program on the same terminal (a broadcast, a background
  // job), written past the program under test.
  void writeFromOutside(std::string_view bytes);
  // Hangs up the terminal, as closing a terminal window does.
  void closeMaster();

  // --- the process
  pid_t pid() const { return pid_; }
  bool running();
  void kill(int sig);
  // Pumps output until the program ends; result.finished is false on timeout.
  ExitResult waitExit(std::chrono::milliseconds timeout = kDefaultTimeout);

 private:
  void start();
  void openTerminal();
  UniqueFd openOutputPipe();
  void failStart(int errorPipe);
  std::size_t drain();
  std::size_t drainMaster();
  std::size_t drainPipe();
  void writeToMaster(std::string_view bytes, bool mayPump);
  bool tryReap();

  Options options_;
  VirtualTerminal screen_;
  OutputLog output_;
  std::string pipeOutput_;
  UniqueFd master_;
  UniqueFd slave_;
  UniqueFd pipeRead_;
  termios termiosBefore_{};
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool masterEof_ = false;
  ExitResult exit_;
};

}  // namespace korvat::e2e
