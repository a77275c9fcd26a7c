#pragma once
// How one run of the command interpreter is started: the program, its
// arguments and its whole environment, plus the start-up files an interactive
// run needs, which go away with the launch.

#include <string>
#include <vector>

namespace korvat {

// SHELL, or /bin/sh where it is unset or empty.
std::string interpreterPath();

// The start-up files of one launch, gone with it. A file the interpreter reads
// by name is an anonymous one, open for it and read through /dev/fd, so that
// nothing is left however the program ends. What must be a directory (zsh's)
// or where /dev/fd is missing, a file in TMPDIR (or /tmp where TMPDIR is unset
// or names no directory), removed on destruction.
class RcFiles {
 public:
  RcFiles() = default;
  RcFiles(RcFiles&& other) noexcept;
  RcFiles& operator=(RcFiles&&) = delete;
  RcFiles(const RcFiles&) = delete;
  ~RcFiles();

  // The descriptor the interpreter finds the anonymous file on, whatever its
  // number here: one every shell can name, so the file's first line closes it.
  static constexpr int kInterpreterFd = 3;

  // An anonymous file holding `text`, closed again by its first line; its
  // name for the interpreter (/dev/fd/3), or empty where there is none to be
  // had. One a launch.
  std::string addAnonymousFile(const std::string& text);
  // A new file of its own (mode 0600) holding `text`; empty on failure.
  std::string addFile(const std::string& text);
  // A new directory of its own (mode 0700); empty on failure.
  std::string addDirectory();
  // `name` in a directory made by addDirectory(); false on failure.
  bool addFileIn(const std::string& dir, const std::string& name, const std::string& text);

  // The descriptor here that the interpreter inherits as kInterpreterFd, or -1.
  int passedFd() const { return passedFd_; }

 private:
  int passedFd_ = -1;
  std::vector<std::string> files_;  // removed first
  std::vector<std::string> dirs_;
};

struct ShellLaunch {
  std::string program;                   // run by path if it holds a '/', else looked up in PATH
  std::vector<std::string> args;         // args[0] is the program
  std::vector<std::string> environment;  // NAME=value
  RcFiles rcFiles;

  // `text` handed to the interpreter with -c.
  static ShellLaunch command(const std::string& shell, const std::string& text);
  // The interpreter on its own, interactive, with EXIT leaving it.
  static ShellLaunch interactive(const std::string& shell);
};

}  // namespace korvat
