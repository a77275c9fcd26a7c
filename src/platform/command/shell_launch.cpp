/*
 * Turns the choice of interpreter into what exec needs: a program, its arguments, a copy of the
 * whole environment and any start-up files. A "-c" run only gets its text appended. An interactive
 * one is sorted by shellFamily() and handed to one prepare function, which takes its text from
 * shell_rc and points the shell at it through an argument or an environment variable. Changes go
 * into the copied environment, not this process's own. RcFiles owns the descriptor and the paths,
 * so a ShellLaunch has to live until its shell has ended.
 */
#include "platform/command/shell_launch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/command/shell_rc.h"
#include "platform/posix/posix_compat.h"
#include "platform/posix/write_all.h"

// Not every C library declares it.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace korvat {
namespace {

// TMPDIR where it names a directory, else /tmp.
std::string tempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  struct stat st {};
  if (dir == nullptr || *dir == '\0' || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return "/tmp";
  return dir;
}

// mkstemp() and mkdtemp() overwrite the six X's in place, so each caller needs a fresh, writable
// string.
std::string rcTemplate() { return tempDirectory() + "/korvat-rc-XXXXXX"; }

// A file with no name, closed on exec: in memory where the system has such
// files, else one in TMPDIR unlinked at once.
int anonymousFile() { return openAnonymousFile("korvat-rc", rcTemplate()); }

// Whether the interpreter can open the file by `name`.
bool readableByName(const std::string& name) {
  // A probe only: it shows that /dev/fd names work on this system before a shell is told to rely
  // on one.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Unset and empty stay apart: envRcText() writes "unset ENV" for the first and restores ENV='' for
// the second.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// The "=" belongs to the match, so that setting ENV leaves an entry such as ENVIRONMENT=x alone.
void setVariable(std::vector<std::string>& env, const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  for (std::string& entry : env) {
    if (entry.starts_with(prefix)) {
      entry = prefix + value;
      return;
    }
  }
  env.push_back(prefix + value);
}

// busybox runs its shell only when asked for it by name.
std::vector<std::string> shellArgs(const std::string& shell) {
  // "/bin/busybox" gives {"/bin/busybox", "sh"}; options added later follow the applet name and so
  // reach the shell.
  std::string_view name = shell;
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (name == "busybox") return {shell, "sh"};
  return {shell};
}

// The anonymous file where there is one, else a named one.
std::string addRc(RcFiles& files, const std::string& text) {
  std::string name = files.addAnonymousFile(text);
  return name.empty() ? files.addFile(text) : name;
}

// Bash takes its long options only ahead of the single-letter ones, so --rcfile stands before -i.
void prepareBash(ShellLaunch& launch) {
  const std::string rc = addRc(launch.rcFiles, bashRcText());
  if (rc.empty()) return;
  launch.args.insert(launch.args.end(), {"--rcfile", rc, "-i"});
}

// The user's ENV goes into the file's text before the copied environment's ENV is pointed at that
// file; the shell then puts the old value back itself.
void prepareEnvFile(ShellLaunch& launch) {
  const std::string rc =
      addRc(launch.rcFiles, envRcText(variable("ENV"), defaultEnvFile(launch.program)));
  if (!rc.empty()) setVariable(launch.environment, "ENV", rc);
}

void prepareYash(ShellLaunch& launch) {
  const std::string rc = addRc(launch.rcFiles, yashRcText());
  if (!rc.empty()) launch.args.insert(launch.args.end(), {"--rcfile", rc});
}

void prepareFish(ShellLaunch& launch) {
  launch.args.insert(launch.args.end(), {"-C", fishInitCommand()});
}

void prepareZsh(ShellLaunch& launch) {
  std::optional<std::string> userDir = variable("ZDOTDIR");
  if (!userDir || userDir->empty()) userDir = variable("HOME");
  const std::string dir = launch.rcFiles.addDirectory();
  if (dir.empty()) return;
  // ZDOTDIR is redirected only once both files exist. After a failure zsh starts with the user's
  // own files, and RcFiles still removes what was made.
  if (!launch.rcFiles.addFileIn(dir, ".zshenv", zshEnvText(userDir.value_or(""), dir)) ||
      !launch.rcFiles.addFileIn(dir, ".zshrc", zshRcText(dir)))
    return;
  setVariable(launch.environment, "ZDOTDIR", dir);
}

}  // namespace

std::string interpreterPath() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

// The source's destructor still runs, so it must be left owning nothing, or it would close the
// descriptor and delete the files under the new owner.
RcFiles::RcFiles(RcFiles&& other) noexcept
    : passedFd_(std::exchange(other.passedFd_, -1)),
      files_(std::move(other.files_)),
      dirs_(std::move(other.dirs_)) {
  other.files_.clear();
  other.dirs_.clear();
}

// Files go before directories because rmdir() takes only an empty one. Errors are ignored: zsh may
// have removed its files already.
RcFiles::~RcFiles() {
  if (passedFd_ >= 0) close(passedFd_);
  for (const std::string& f : files_) unlink(f.c_str());
  for (const std::string& d : dirs_) rmdir(d.c_str());
}

std::string RcFiles::addAnonymousFile(const std::string& text) {
  // There is a single kInterpreterFd in the child, so a second file could not be passed.
  if (passedFd_ >= 0) return {};
  const int fd = anonymousFile();
  if (fd < 0) return {};
  // Back to its start: where opening /dev/fd/N duplicates N, the offset is shared.
  if (fd < 3 || writeAll(fd, descriptorClosingText(kInterpreterFd) + text) != 0 ||
      lseek(fd, 0, SEEK_SET) != 0 || !readableByName("/dev/fd/" + std::to_string(fd))) {
    close(fd);
    return {};
  }
  // Two numbers are in play: a file on descriptor 7 is probed here as /dev/fd/7, but the shell is
  // told /dev/fd/3, where the child puts it before exec.
  passedFd_ = fd;
  return "/dev/fd/" + std::to_string(kInterpreterFd);
}

std::string RcFiles::addFile(const std::string& text) {
  std::string path = rcTemplate();
  const int fd = mkstemp(path.data());  // mode 0600
  if (fd < 0) return {};
  // Noted before writing, so that a file left half written by a failure is removed too.
  files_.push_back(path);
  const bool written = writeAll(fd, text) == 0;
  close(fd);
  return written ? path : std::string();
}

std::string RcFiles::addDirectory() {
  std::string path = rcTemplate();
  if (mkdtemp(path.data()) == nullptr) return {};
  dirs_.push_back(path);
  return path;
}

bool RcFiles::addFileIn(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  // O_EXCL makes an existing name a failure instead of writing into it.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  files_.push_back(path);
  const bool written = writeAll(fd, text) == 0;
  close(fd);
  return written;
}

ShellLaunch ShellLaunch::command(const std::string& shell, const std::string& text) {
  ShellLaunch launch{shell, shellArgs(shell), currentEnvironment(), {}};
  // The text is one argument of its own, so it needs no quoting: {"/bin/sh", "-c", text}.
  launch.args.insert(launch.args.end(), {"-c", text});
  return launch;
}

ShellLaunch ShellLaunch::interactive(const std::string& shell) {
  ShellLaunch launch{shell, shellArgs(shell), currentEnvironment(), {}};
  // Where a start-up file cannot be made, the interpreter starts as it is.
  switch (shellFamily(shell)) {
    case ShellFamily::Bash:
      prepareBash(launch);
      break;
    case ShellFamily::EnvFile:
      prepareEnvFile(launch);
      break;
    case ShellFamily::Zsh:
      prepareZsh(launch);
      break;
    case ShellFamily::Yash:
      prepareYash(launch);
      break;
    case ShellFamily::Fish:
      prepareFish(launch);
      break;
    case ShellFamily::Other:
      break;
  }
  return launch;
}

}  // namespace korvat
