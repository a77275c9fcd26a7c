/*
 * Drives korvat through a scripted session in a detached tmux pane under strace and adds up the
 * bytes it wrote to its terminal. Each tmux command is a process of its own, and all of them meet
 * at one socket. The strace log serves twice: its growth shows that a key is being answered, and
 * its writes are summed once the server is gone. Before that sum is taken, the report korvat
 * leaves in the temporary folder must show the expected number of lines.
 */
#include "pty/tmux_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "pty/example_entry.h"
#include "pty/write_trace.h"
#include "support/piped_run.h"
#include "support/temp_dir.h"

namespace korvat::bench {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// A key's answer has ended when the log has not grown for this long.
constexpr auto kKeyQuiet = 80ms;

// -1 for a file that is not there yet, so a log that appears empty (-1 to 0) already counts as a
// change.
long long sizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

class TmuxTypist {
 public:
  TmuxTypist(const e2e::TempDir& dir, std::string tmux)
      : tmux_(std::move(tmux)),
        socket_(dir.file("tmux.sock")),
        config_(dir.file("tmux.conf")),
        log_(dir.file("writes.log")) {}

  const std::string& log() const { return log_; }
  const std::string& config() const { return config_; }

  void run(std::vector<std::string> args) const {
    // The socket goes with every command so that all reach the same server; the config is read
    // when `new-session` starts it, so it must be written by then.
    std::vector<std::string> argv = {tmux_, "-S", socket_, "-f", config_};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::PipedRun piped;
    piped.argv = std::move(argv);
    piped.env = {{"LC_ALL", "C.UTF-8"}};
    const e2e::PipedResult result = e2e::runPiped(piped);
    if (result.exit.text() != "exit 0")
      throw std::runtime_error("tmux " + args.front() + ": " + result.exit.text() + " " +
                               result.err);
  }

  // Until the log has stood still for `quiet`, after it first grew (or `most`).
  void settle(std::chrono::milliseconds quiet, std::chrono::milliseconds most) const {
    // Growth before the call does not count: on a log already at rest this waits out `most`.
    // Running out of time is no error and returns like success. With 80 ms of quiet and growth
    // last seen at 200 ms, it returns at about 280 ms.
    const auto start = Steady::now();
    const long long before = sizeOf(log_);
    long long last = before;
    auto lastChange = start;
    while (Steady::now() - start < most) {
      std::this_thread::sleep_for(10ms);
      const long long now = sizeOf(log_);
      if (now != last) {
        last = now;
        lastChange = Steady::now();
      }
      if (last != before && Steady::now() - lastChange >= quiet) return;
    }
  }

  void type(std::string_view keys) const {
    for (const char c : keys) {
      // `-l` sends the character as it is; without it, as in `key`, tmux looks the word up as a
      // key name such as Enter.
      run({"send-keys", "-t", "korvat", "-l", std::string(1, c)});
      settle(kKeyQuiet, 2000ms);
    }
  }
  void key(const char* name) const {
    run({"send-keys", "-t", "korvat", name});
    settle(kKeyQuiet, 2000ms);
  }

 private:
  std::string tmux_;
  std::string socket_;
  std::string config_;
  std::string log_;
};

}  // namespace

void measureTmuxSession(const std::string& korvat, const std::string& tmux,
                        const std::string& strace, const std::string& term, Samples& samples) {
  const e2e::TempDir dir;
  TmuxTypist typist(dir, tmux);
  e2e::writeFile(typist.config(), "set -g status off\nset -g default-terminal " + term +
                                      "\nset -sg escape-time 10\n");
  // tmux hands the command to a shell as one string, hence the quoting; the `cd` puts INT_DATA in
  // the temporary folder, where it is read back below.
  std::string command = "cd " + e2e::shellQuoted(dir.path()) + " && exec";
  for (const std::string& word : underStrace(strace, typist.log(), {korvat}))
    command += " " + e2e::shellQuoted(word);
  typist.run({"new-session", "-d", "-s", "korvat", "-x", "80", "-y", "25", command});
  try {
    std::this_thread::sleep_for(2500ms);  // the title stands 2 s
    typist.settle(300ms, 3000ms);
    typist.key("Enter");
    for (int i = 0; i < kSessionEntries; ++i) {
      for (const std::string_view answer : kExampleAnswers) {
        typist.type(answer);
        typist.key("Enter");
      }
      typist.type("x");
    }
    // The 0 stands where an entry's first answer would and leads back to the menu.
    typist.type("0");
    typist.key("Enter");
    typist.settle(300ms, 3000ms);
    typist.key("Up");
    typist.key("Enter");
    typist.settle(300ms, 3000ms);
  } catch (...) {
    typist.run({"kill-server"});
    throw;
  }
  try {
    typist.run({"kill-server"});
  } catch (const std::runtime_error&) {
    // The pane's end took the server with it.
  }
  // The report's header and one line an entry: every key was taken.
  const std::string report = e2e::readFile(dir.file("INT_DATA")).value_or("");
  if (std::count(report.begin(), report.end(), '\n') != kSessionEntries + 1)
    throw std::runtime_error("tmux session: the report is not whole:\n" + report);
  const std::vector<TracedWrite> writes = terminalWrites(readWriteTrace(typist.log()));
  std::size_t bytes = 0;
  for (const TracedWrite& w : writes) bytes += w.bytes;
  if (bytes == 0) throw std::runtime_error("tmux session: korvat wrote nothing");
  samples.add(Figure::TmuxSessionBytes, static_cast<double>(bytes));
}

}  // namespace korvat::bench
