#pragma once
// Start-up files for an interactive command interpreter, so that typing EXIT
// (as the program tells the user to) leaves it like exit does. They run the
// user's own start-up file first and define the alias for that one child only.

#include <optional>
#include <string>
#include <string_view>

namespace korvat {

enum class ShellFamily {
  Bash,     // --rcfile FILE -i
  EnvFile,  // sh, dash, ash, ksh, mksh, busybox: ENV=FILE
  Zsh,      // ZDOTDIR=DIR holding .zshenv and .zshrc
  Yash,     // --rcfile FILE
  Fish,     // -C COMMAND, after its own start-up files
  Other,    // posh (reads no start-up file and has no aliases), csh, rc, ...: started as it is
};

// By the interpreter's file name, wherever it lives.
ShellFamily shellFamily(std::string_view shellPath);

// The start-up file a shell of the EnvFile family reads by itself when ENV is
// unset (a shell word), or empty when there is none.
std::string defaultEnvFile(std::string_view shellPath);

// `text` as one shell word that expands to exactly itself.
std::string shellQuote(std::string_view text);

// The first line of a file read through /dev/fd/`fd`: the descriptor closed,
// so that the shell's commands do not inherit it. Empty for a descriptor
// above 9, which not every shell can name.
std::string descriptorClosingText(int fd);

std::string bashRcText();
std::string yashRcText();
// fish's init command: EXIT as a function.
std::string fishInitCommand();

// `userEnv`: the ENV the user had, if any; put back before it is read, and
// expanded by the shell as it would expand its own (ENV='$HOME/.shrc').
std::string envRcText(const std::optional<std::string>& userEnv, std::string_view defaultFile);

// `userDir`: where the user's zsh files are (their ZDOTDIR, else HOME);
// `ownDir`: the directory holding these files, which the last of them removes
// as it is read.
std::string zshEnvText(const std::string& userDir, const std::string& ownDir);
std::string zshRcText(const std::string& ownDir);

}  // namespace korvat
