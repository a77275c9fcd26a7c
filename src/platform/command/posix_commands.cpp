#include "platform/command/posix_commands.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/command/command_job.h"
#include "platform/command/shell_launch.h"
#include "platform/posix/posix_compat.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/tty_foreground.h"
#include "platform/program_end.h"

// Not every C library declares it.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace korvat {
namespace {

// Pointers for exec, made before fork() so the child only has to use them.
class ExecArrays {
 public:
  explicit ExecArrays(const ShellLaunch& launch)
      : argv_(pointersTo(launch.args)), envp_(pointersTo(launch.environment)) {}
  char* const* argv() const { return argv_.data(); }
  char** envp() { return envp_.data(); }

 private:
  static std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
  }
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// INT and QUIT ignored while the child runs, as they were before afterwards.
class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~KeyboardSignalsIgnored() { putBack(); }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

  void putBack() const {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// Only 0, 1 and 2 survive exec (and the start-up file's descriptor, which is
// let through after); the error pipe closes on exec like the rest.
void closeOnExecFrom3() {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  rlimit limit{};
  rlim_t top = 1 << 16;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    top = std::min<rlim_t>(limit.rlim_cur, 1 << 20);
  for (rlim_t fd = 3; fd < top; ++fd) fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

// The start-up file on the one descriptor the interpreter is told of, the
// error pipe moved off it first. Every other one closes on exec anyway.
void passStartUpFile(int rc, int& errorPipe) {
  constexpr int kTo = RcFiles::kInterpreterFd;
  if (rc < 0) return;
  if (errorPipe == kTo) errorPipe = fcntl(errorPipe, F_DUPFD_CLOEXEC, kTo + 1);
  if (rc == kTo) {
    fcntl(rc, F_SETFD, 0);
  } else {
    dup2(rc, kTo);  // without close-on-exec
  }
}

// Between fork() and exec(): async-signal-safe calls only.
[[noreturn]] void becomeInterpreter(const ShellLaunch& launch, ExecArrays& exec,
                                    const KeyboardSignalsIgnored& keyboard, int errorPipe,
                                    bool foreground) {
  keyboard.putBack();
  restoreSignalsForChild();
  becomeJob(STDIN_FILENO, foreground);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  closeOnExecFrom3();
  passStartUpFile(launch.rcFiles.passedFd(), errorPipe);
  environ = exec.envp();
  if (std::strchr(launch.program.c_str(), '/') != nullptr) {
    execv(launch.program.c_str(), exec.argv());
  } else {
    execvp(launch.program.c_str(), exec.argv());
  }
  const int err = errno;
  [[maybe_unused]] const ssize_t n = write(errorPipe, &err, sizeof err);
  _exit(127);
}

// The errno of a failed exec, or none when the pipe closed on a good one.
std::optional<int> execError(int pipeEnd) {
  int err = 0;
  ssize_t n;
  do {
    n = read(pipeEnd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(sizeof err)) return err;
  return std::nullopt;
}

struct RunEnd {
  bool started = false;  // false: the interpreter could not be started
  JobEnd job;
};

RunEnd runToEnd(const ShellLaunch& launch) {
  ExecArrays exec(launch);
  const KeyboardSignalsIgnored keyboard;
  int errorPipe[2];
  if (makePipe(errorPipe, O_CLOEXEC) < 0) return {};
  // The command gets the terminal only from a program that has it.
  const bool foreground = ownsForeground(STDIN_FILENO);
  const pid_t pid = fork();
  if (pid == 0) {
    close(errorPipe[0]);
    becomeInterpreter(launch, exec, keyboard, errorPipe[1], foreground);
  }
  close(errorPipe[1]);
  if (pid < 0) {
    close(errorPipe[0]);
    return {};
  }
  placeJob(pid, STDIN_FILENO, foreground);
  const std::optional<int> failed = execError(errorPipe[0]);
  close(errorPipe[0]);
  const JobEnd job = waitForJob(pid, STDIN_FILENO);
  if (foreground) reclaimForeground(STDIN_FILENO);
  return {!failed, job};
}

}  // namespace

CommandResult PosixCommands::run(const std::string& text) {
  const std::string shell = interpreterPath();
  const ShellLaunch launch =
      text.empty() ? ShellLaunch::interactive(shell) : ShellLaunch::command(shell, text);
  const RunEnd ran = runToEnd(launch);
  // An end signal or a hang-up that came meanwhile ends the program now.
  int end = ran.job.endSignal;
  if (end == 0) end = signalNotes().endSignal;
  if (end != 0) throw ProgramEnd{signalStatus(end), ""};
  if (!ran.started) return {false, 0};
  return {true, ran.job.status};
}

}  // namespace korvat
