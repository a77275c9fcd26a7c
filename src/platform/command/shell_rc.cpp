/*
 * Sorts interpreters into families by file name and builds the shell code each family starts with;
 * it only makes strings and touches no file. The start-up texts read the user's own file first and
 * define EXIT after it, so that file cannot undo the alias. The two zsh texts work as a pair: the
 * first leaves korvat_zdotdir set for the second to use and unset.
 */
#include "platform/command/shell_rc.h"

#include <array>
#include <string>

namespace korvat {
namespace {

constexpr std::string_view kExitAlias = "alias EXIT=exit\n";

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The word is pasted in twice as it is, so the caller must have quoted it already.
std::string sourceIfThere(std::string_view word) {
  return "if [ -r " + std::string(word) + " ]; then . " + std::string(word) + "; fi\n";
}

}  // namespace

// Names must match whole: "/usr/bin/bash" is Bash, while "bash-5" falls through to Other.
ShellFamily shellFamily(std::string_view shellPath) {
  static constexpr std::array<std::string_view, 10> kEnvShells = {
      "sh", "dash", "ash", "ksh", "ksh93", "mksh", "lksh", "pdksh", "oksh", "busybox"};
  const std::string_view name = baseName(shellPath);
  if (name == "bash") return ShellFamily::Bash;
  if (name == "zsh") return ShellFamily::Zsh;
  if (name == "yash") return ShellFamily::Yash;
  if (name == "fish") return ShellFamily::Fish;
  for (std::string_view s : kEnvShells) {
    if (name == s) return ShellFamily::EnvFile;
  }
  return ShellFamily::Other;
}

std::string defaultEnvFile(std::string_view shellPath) {
  const std::string_view name = baseName(shellPath);
  // The double quotes are part of the result: the child expands $HOME, and a home with spaces
  // stays one word.
  if (name == "mksh" || name == "lksh") return "\"$HOME/.mkshrc\"";
  if (name == "ksh" || name == "ksh93") return "\"$HOME/.kshrc\"";
  return {};
}

std::string shellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // No escape works inside single quotes, so the quote is closed, an escaped one added and a
      // new quote opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string descriptorClosingText(int fd) {
  if (fd < 0 || fd > 9) return {};
  return "exec " + std::to_string(fd) + "<&-\n";
}

std::string bashRcText() {
  return std::string("if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n") + std::string(kExitAlias);
}

std::string yashRcText() {
  return std::string("if [ -f ~/.yashrc ]; then . ~/.yashrc; fi\n") + std::string(kExitAlias);
}

std::string fishInitCommand() { return "function EXIT; exit $argv; end"; }

std::string envRcText(const std::optional<std::string>& userEnv, std::string_view defaultFile) {
  std::string text;
  if (userEnv) {
    text += "ENV=" + shellQuote(*userEnv) + "\n";
    // These are the characters a here-document would expand. Without them, as in /home/u/.shrc,
    // the value is already the path and needs no eval.
    if (userEnv->find_first_of("$`\\") == std::string::npos) {
      text += sourceIfThere(shellQuote(*userEnv));
    } else {
      // Expanded by the shell, as the body of a here-document is: the way
      // the shell expands ENV itself.
      text += "korvat_env=$(eval \"cat <<korvat_env_end\n$ENV\nkorvat_env_end\n\")\n";
      // Two passes: the double quotes put ENV's text into the here-document, then eval expands
      // that, so $HOME/.shrc becomes a real path.
      text += sourceIfThere("\"$korvat_env\"") + "unset korvat_env\n";
    }
  } else {
    // ENV named our own file until now; commands run from the shell should not inherit it.
    text += "unset ENV\n";
    if (!defaultFile.empty()) text += sourceIfThere(defaultFile);
  }
  text += kExitAlias;
  return text;
}

std::string zshEnvText(const std::string& userDir, const std::string& ownDir) {
  // The user's .zshenv may move ZDOTDIR itself; where it points afterwards is
  // where their .zshrc is.
  return "ZDOTDIR=" + shellQuote(userDir) + "\n" + sourceIfThere("\"$ZDOTDIR/.zshenv\"") +
         "korvat_zdotdir=$ZDOTDIR\n" + "ZDOTDIR=" + shellQuote(ownDir) + "\n";
}

std::string zshRcText(const std::string& ownDir) {
  // Gone before the user's file runs, which may never come back (exec).
  const std::string own = shellQuote(ownDir);
  // ZDOTDIR is put back first, as the last step finds the user's .zshrc through it. Zsh can go on
  // reading this file after rm, since an open file outlives its name.
  return "ZDOTDIR=$korvat_zdotdir\nunset korvat_zdotdir\n{ command rm -f -- " + own + "/.zshenv " +
         own + "/.zshrc && command rmdir -- " + own + "; } 2>/dev/null\n" +
         sourceIfThere("\"$ZDOTDIR/.zshrc\"") + std::string(kExitAlias);
}

}  // namespace korvat
