#include "platform/posix/terminfo_entry.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// term.h defines macros by the hundred (lines, columns, bell...): it stays in
// this file alone.
#include <term.h>

namespace korvat {
namespace {

// The capability names are char*, not const char*, in the C interface. The
// names asked are all string capabilities, so a null is the only "not there".
bool hasString(const char* name) { return tigetstr(const_cast<char*>(name)) != nullptr; }

bool hasFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

int number(const char* name) { return tigetnum(const_cast<char*>(name)); }

constexpr int kFound = 0;  // curses.h's OK, which term.h leaves out

std::optional<TerminfoCapabilities> readHere(const std::string& term) {
  TERMINAL* const before = cur_term;
  int status = 0;
  // No descriptor: the entry is only read, the terminal neither asked nor set.
  if (setupterm(term.c_str(), -1, &status) != kFound) {
    set_curterm(before);
    return std::nullopt;
  }
  const TerminfoCapabilities caps{
      .backColourErase = hasFlag("bce"),
      .scrollRegion = hasString("csr"),
      .alternateScreen = hasString("smcup") && hasString("rmcup"),
      .colours = number("colors"),
  };
  del_curterm(set_curterm(before));
  return caps;
}

// What the child sends back: whether there was an entry, and its capabilities.
struct Answer {
  bool found = false;
  TerminfoCapabilities caps;
};

bool readAll(int fd, Answer& answer) {
  auto* at = reinterpret_cast<char*>(&answer);
  std::size_t left = sizeof answer;
  while (left > 0) {
    const ssize_t n = read(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// Read in a child of its own: ncurses reads the entry through a 32 KB buffer
// on the stack and allocates on the heap, pages that would stay dirty here
// for the whole run, half as much private memory again. Where no child can
// be made, it is read here.
std::optional<TerminfoCapabilities> readTerminfo(const std::string& term) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return readHere(term);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return readHere(term);
  }
  if (pid == 0) {
    close(fds[0]);
    const std::optional<TerminfoCapabilities> caps = readHere(term);
    const Answer answer{.found = caps.has_value(), .caps = caps.value_or(TerminfoCapabilities{})};
    [[maybe_unused]] const ssize_t n = write(fds[1], &answer, sizeof answer);
    _exit(0);
  }
  close(fds[1]);
  Answer answer;
  const bool complete = readAll(fds[0], answer);
  close(fds[0]);
  reap(pid);
  if (!complete) return readHere(term);
  if (!answer.found) return std::nullopt;
  return answer.caps;
}

}  // namespace korvat
