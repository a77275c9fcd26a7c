#include "platform/command/shell_launch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/command/shell_rc.h"
#include "platform/posix/write_all.h"

// Not every C library declares it.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace korvat {
namespace {

constexpr std::string_view kRcPrefix = "korvat-rc-";

// TMPDIR where it names a directory, else /tmp.
std::string tempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  struct stat st {};
  if (dir == nullptr || *dir == '\0' || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return "/tmp";
  return dir;
}

// korvat-rc-<pid>-XXXXXX, so that what a killed run left behind can be told
// from a live run's own.
std::string rcTemplate() {
  return tempDirectory() + "/" + std::string(kRcPrefix) + std::to_string(getpid()) + "-XXXXXX";
}

// The pid in a name of ours; 0 when it is no such name.
pid_t ownerPid(std::string_view name) {
  if (!name.starts_with(kRcPrefix)) return 0;
  name.remove_prefix(kRcPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos) return 0;
  pid_t pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 99999999) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool ownerGone(pid_t pid) { return pid > 0 && kill(pid, 0) < 0 && errno == ESRCH; }

// One left-over entry of `dir`: a file, or a directory of start-up files.
void removeLeftOver(int dir, const char* name) {
  struct stat st {};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != getuid()) return;
  if (S_ISREG(st.st_mode)) {
    unlinkat(dir, name, 0);
  } else if (S_ISDIR(st.st_mode)) {
    const int inner = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) return;
    for (const char* file : {".zshenv", ".zshrc"}) unlinkat(inner, file, 0);
    close(inner);
    unlinkat(dir, name, AT_REMOVEDIR);
  }
}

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
  std::string_view name = shell;
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (name == "busybox") return {shell, "sh"};
  return {shell};
}

void prepareBash(ShellLaunch& launch) {
  const std::string rc = launch.rcFiles.addFile(bashRcText());
  if (rc.empty()) return;
  launch.args.insert(launch.args.end(), {"--rcfile", rc, "-i"});
}

void prepareEnvFile(ShellLaunch& launch) {
  const std::string rc =
      launch.rcFiles.addFile(envRcText(variable("ENV"), defaultEnvFile(launch.program)));
  if (!rc.empty()) setVariable(launch.environment, "ENV", rc);
}

void prepareZsh(ShellLaunch& launch) {
  std::optional<std::string> userDir = variable("ZDOTDIR");
  if (!userDir || userDir->empty()) userDir = variable("HOME");
  const std::string dir = launch.rcFiles.addDirectory();
  if (dir.empty()) return;
  if (!launch.rcFiles.addFileIn(dir, ".zshenv", zshEnvText(userDir.value_or(""), dir)) ||
      !launch.rcFiles.addFileIn(dir, ".zshrc", zshRcText()))
    return;
  setVariable(launch.environment, "ZDOTDIR", dir);
}

}  // namespace

std::string interpreterPath() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

RcFiles::RcFiles(RcFiles&& other) noexcept
    : files_(std::move(other.files_)), dirs_(std::move(other.dirs_)) {
  other.files_.clear();
  other.dirs_.clear();
}

RcFiles::~RcFiles() {
  for (const std::string& f : files_) unlink(f.c_str());
  for (const std::string& d : dirs_) rmdir(d.c_str());
}

#ifdef __linux__
// Read through a small buffer on the stack: readdir's 32 KB buffer would stay
// dirty on the heap of every process, in proportion to the entries in /tmp.
void sweepLeftOverRcFiles() {
  const int dir = open(tempDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  alignas(dirent64) char buffer[1024];
  ssize_t n = 0;
  while ((n = getdents64(dir, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const char* entry = buffer + at;
      unsigned short length = 0;
      std::memcpy(&length, entry + offsetof(dirent64, d_reclen), sizeof length);
      const char* name = entry + offsetof(dirent64, d_name);
      if (ownerGone(ownerPid(name))) removeLeftOver(dir, name);
      at += length;
    }
  }
  close(dir);
}
#else
void sweepLeftOverRcFiles() {
  DIR* dir = opendir(tempDirectory().c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (ownerGone(ownerPid(entry->d_name))) removeLeftOver(dirfd(dir), entry->d_name);
  }
  closedir(dir);
}
#endif

std::string RcFiles::addFile(const std::string& text) {
  std::string path = rcTemplate();
  const int fd = mkstemp(path.data());  // mode 0600
  if (fd < 0) return {};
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
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  files_.push_back(path);
  const bool written = writeAll(fd, text) == 0;
  close(fd);
  return written;
}

ShellLaunch ShellLaunch::command(const std::string& shell, const std::string& text) {
  ShellLaunch launch{shell, shellArgs(shell), currentEnvironment(), {}};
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
    case ShellFamily::Other:
      break;
  }
  return launch;
}

}  // namespace korvat
