// Why an output file was refused with 75, told from what is there now.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/posix_files.h"
#include "platform/posix/report_lock_probe.h"
#include "platform/shown_text.h"

namespace korvat {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return nullptr;
}

// The directory the name is created in, for a user who cannot write there.
std::string currentDirectory() {
  std::string path(4096, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) return "the current directory";
  path.resize(path.find('\0'));
  // ASCII only: the screen that shows it is not UTF-8.
  return shownText(path, true);
}

}  // namespace

std::string PosixFileSystem::refusalCause(const std::string& name) {
  const std::string shown = shownText(name, true);
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0) {
    if (access(".", W_OK) != 0) return shown + ": permission denied in " + currentDirectory();
    return {};
  }
  if (const char* kind = kindOf(st.st_mode)) return shown + " is " + kind;
  if (heldByAnotherRun(name))
    return "another run is writing " + shown + "; try again when it has ended";
  if (access(name.c_str(), W_OK) != 0) {
    if (st.st_uid != geteuid()) return shown + " belongs to another user and is not writable";
    return shown + ": permission denied";
  }
  // Writable by its modes, yet refused: a sticky directory's file of another user.
  if (st.st_uid != geteuid()) return shown + " belongs to another user";
  return {};
}

}  // namespace korvat
