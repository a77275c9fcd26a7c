/*
 * Runs a program to its end over pipes and gathers its output, error text and exit result.
 * runPiped() spawns the child, closes its own copies of the child's ends, and lets exchange() feed
 * and read in one poll loop until both outputs close or the timeout passes. The child is reaped
 * after that, following a SIGKILL if time ran out. The child's ends must be closed before
 * exchange(), since an open copy would hide the end of the output.
 */
#include "support/piped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/unique_fd.h"

namespace korvat::e2e {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
  Pipe() {
    int fds[2];
    // O_CLOEXEC keeps the parent's ends out of the child; the dup2 copies made in spawn() do not
    // inherit it.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    read.reset(fds[0]);
    write.reset(fds[1]);
  }
};

std::vector<std::string> environment(const PipedRun& run) {
  std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}};
  // A name in run.env replaces a default here, so LANG=C gives one LANG entry, not two.
  for (const auto& [name, value] : run.env) env[name] = value;
  std::vector<std::string> text;
  text.reserve(env.size());
  for (const auto& [name, value] : env) text.emplace_back(name).append("=").append(value);
  return text;
}

// The pointers lead into words, which must outlive the result and stay unchanged meanwhile; the
// closing null marks the end of the list for posix_spawn().
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> p;
  p.reserve(words.size() + 1);
  for (std::string& w : words) p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

pid_t spawn(const PipedRun& run, int in, int out, int err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  if (!run.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.cwd.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<std::string> argv = run.argv;
  std::vector<std::string> envText = environment(run);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, pointers(argv).data(),
                             pointers(envText).data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

// Feeds the input and collects both outputs until they end or time runs out.
bool exchange(const PipedRun& run, UniqueFd& in, UniqueFd& out, UniqueFd& err,
              PipedResult& result) {
  std::string_view toWrite = run.input;
  if (toWrite.empty()) in.reset();
  const Clock::time_point deadline = Clock::now() + run.timeout;
  while (out.valid() || err.valid()) {
    pollfd fds[3] = {{in.get(), POLLOUT, 0}, {out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // After EINTR the revents are still 0, so this round moves nothing and the next one computes
    // the time left afresh.
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    if (in.valid() && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = write(in.get(), toWrite.data(), toWrite.size());
      if (n > 0) toWrite.remove_prefix(static_cast<std::size_t>(n));
      // Closing after the last byte gives the child its end of input. A failed write, as when the
      // child has closed its input, also ends the feeding.
      if (n <= 0 || toWrite.empty()) in.reset();
    }
    UniqueFd* readers[2] = {&out, &err};
    std::string* texts[2] = {&result.out, &result.err};
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, since a hang-up can come with data still buffered; the stream
      // closes once read() gives 0 or an error other than EINTR.
      if (!readers[i]->valid() || fds[i + 1].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(readers[i]->get(), buffer, sizeof buffer);
      if (n > 0) texts[i]->append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) readers[i]->reset();
    }
  }
  return true;
}

}  // namespace

PipedResult runPiped(const PipedRun& run) {
  // A write to a program that stopped reading must fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  Pipe in;
  Pipe out;
  Pipe err;
  UniqueFd stdinFile;
  if (!run.stdinFile.empty()) {
    stdinFile.reset(open(run.stdinFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!stdinFile.valid()) throw std::runtime_error("cannot open " + run.stdinFile);
  }
  const pid_t pid = spawn(run, stdinFile.valid() ? stdinFile.get() : in.read.get(), out.write.get(),
                          err.write.get());
  in.read.reset();
  out.write.reset();
  err.write.reset();
  // With a file as standard input, run.input is not written even when it is set.
  if (stdinFile.valid()) in.write.reset();
  PipedResult result;
  const bool ended = exchange(run, in.write, out.read, err.read, result);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.exit = ExitResult::fromWait(status, usage);
  // The status describes the SIGKILL sent above; clearing finished marks the run as timed out.
  if (!ended) result.exit.finished = false;
  return result;
}

std::string shellQuoted(const std::string& word) {
  std::string out = "'";
  // a'b becomes 'a'\''b': the quote closes, an escaped quote follows and a new quote opens. An
  // empty word becomes ''.
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace korvat::e2e
