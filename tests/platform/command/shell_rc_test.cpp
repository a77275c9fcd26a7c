// The start-up files behind EXIT at the interactive interpreter, run by real
// shells: the user's own file is read first, then EXIT leaves like exit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "platform/command/shell_rc.h"
#include "platform/posix_test_support.h"

namespace korvat {
namespace {

using posix_test::exists;
using posix_test::readFile;
using posix_test::TempDir;
using posix_test::writeFile;

// Runs `line` with /bin/sh, detached from any terminal so an interactive
// shell under test cannot take the one the tests run in.
int exitStatusOf(const std::string& line) {
  const int status =
      std::system(("setsid -w /bin/sh -c " + shellQuote(line) + " </dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PosixShellRc, QuotedWordsExpandToThemselves) {
  const std::string texts[] = {"plain", "with space", "it's", "'", R"($HOME `x` "q" \)", ""};
  TempDir dir;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_EQ(exitStatusOf("printf %s " + shellQuote(text) + " > " + shellQuote(dir / "out")), 0);
    EXPECT_EQ(readFile(dir / "out"), text);
  }
}

TEST(PosixShellRc, TellsTheFamilyByTheProgramName) {
  const struct {
    const char* path;
    ShellFamily family;
  } cases[] = {
      {"/bin/bash", ShellFamily::Bash},
      {"bash", ShellFamily::Bash},
      {"/bin/sh", ShellFamily::EnvFile},
      {"/usr/bin/dash", ShellFamily::EnvFile},
      {"/bin/mksh", ShellFamily::EnvFile},
      {"/bin/busybox", ShellFamily::EnvFile},
      {"/usr/bin/zsh", ShellFamily::Zsh},
      {"/usr/bin/fish", ShellFamily::Fish},
      {"/usr/bin/yash", ShellFamily::Yash},
      {"/bin/posh", ShellFamily::Other},
      {"/bin/tcsh", ShellFamily::Other},
      {"/opt/bash/bin/zsh", ShellFamily::Zsh},
      {"/home/u/sh-tools/fish", ShellFamily::Fish},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(shellFamily(c.path), c.family);
  }
}

// The user's ENV is read as dash reads it, expansions and all, and is theirs
// again as it was, unexpanded.
TEST(PosixShellRc, DashReadsTheUsersEnvThenExitLeaves) {
  TempDir dir;
  const std::string userRc = dir / "user's rc";
  writeFile(userRc, "printf '%s' \"$ENV\" > " + shellQuote(dir / "seen-env") + "\n");
  const std::string envs[] = {userRc, "$RC_DIR/user's rc", "${RC_DIR}/`printf user`'s rc"};
  for (const std::string& env : envs) {
    SCOPED_TRACE(env);
    std::filesystem::remove(dir / "seen-env");
    writeFile(dir / "rc", envRcText(env, ""));
    EXPECT_EQ(exitStatusOf("printf 'EXIT 7\\n' | RC_DIR=" + shellQuote(dir.path()) +
                           " ENV=" + shellQuote(dir / "rc") + " dash -i 2>/dev/null"),
              7);
    EXPECT_EQ(readFile(dir / "seen-env"), env);
  }
}

TEST(PosixShellRc, WithoutAUserEnvTheShellsOwnDefaultIsRead) {
  TempDir dir;
  writeFile(dir / ".mkshrc", ": > " + shellQuote(dir / "read") + "\n");
  writeFile(dir / "rc", envRcText(std::nullopt, defaultEnvFile("/bin/mksh")));
  EXPECT_EQ(exitStatusOf("printf 'EXIT 5\\n' | HOME=" + shellQuote(dir.path()) +
                         " ENV=" + shellQuote(dir / "rc") + " dash -i 2>/dev/null"),
            5);
  EXPECT_TRUE(exists(dir / "read"));
  EXPECT_EQ(defaultEnvFile("/bin/dash"), "");
}

// Shells started with a file or a command of ours read the user's own file too.
TEST(PosixShellRc, BashYashAndFishReadTheUsersFileThenExitLeaves) {
  const struct {
    const char* userFile;  // below HOME
    std::string rcText;    // written to RC
    std::string start;     // RC stands for our file
  } cases[] = {
      {".bashrc", bashRcText(), "bash --rcfile RC -i"},
      {".yashrc", yashRcText(), "yash --rcfile RC -i"},
      {".config/fish/config.fish", "", "fish -i -C " + shellQuote(fishInitCommand())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    TempDir dir;
    std::filesystem::create_directories(std::filesystem::path(dir / c.userFile).parent_path());
    writeFile(dir / c.userFile, "echo > " + shellQuote(dir / "read") + "\n");
    writeFile(dir / "rc", c.rcText);
    std::string start = c.start;
    if (const auto at = start.find("RC"); at != std::string::npos) {
      start.replace(at, 2, shellQuote(dir / "rc"));
    }
    EXPECT_EQ(exitStatusOf("printf 'EXIT 9\\n' | HOME=" + shellQuote(dir.path()) +
                           " XDG_CONFIG_HOME=" + shellQuote(dir / ".config") + " " + start +
                           " 2>/dev/null"),
              9);
    EXPECT_TRUE(exists(dir / "read"));
  }
}

// zsh itself may be missing; its files are plain sh, so sh reads them in
// zsh's order (.zshenv, then .zshrc) and shows where ZDOTDIR ends up.
TEST(PosixShellRc, ZshFilesFollowTheUsersZdotdirEvenWhenTheirZshenvMovesIt) {
  TempDir home;
  TempDir own;
  std::filesystem::create_directory(home / "conf dir");
  writeFile(home / ".zshenv", "ZDOTDIR=" + shellQuote(home / "conf dir") + "\n");
  writeFile(home / "conf dir/.zshrc", ": > " + shellQuote(home / "read") + "\n");
  writeFile(own / ".zshenv", zshEnvText(home.path(), own.path()));
  writeFile(own / ".zshrc", zshRcText(own.path()));
  const std::string script = "ZDOTDIR=" + shellQuote(own.path()) + "; . \"$ZDOTDIR/.zshenv\"; " +
                             "[ \"$ZDOTDIR\" = " + shellQuote(own.path()) + " ] || exit 1; " +
                             ". \"$ZDOTDIR/.zshrc\"; " +
                             "[ \"$ZDOTDIR\" = " + shellQuote(home / "conf dir") +
                             " ] || exit 2; " + "alias EXIT >/dev/null || exit 3; exit 0";
  EXPECT_EQ(exitStatusOf(script), 0);
  EXPECT_TRUE(exists(home / "read"));
  EXPECT_FALSE(exists(own.path())) << "the files removed themselves";
}

// Read through /dev/fd, the file closes its descriptor first: the user's own
// file already runs without it, and so does everything the shell starts.
TEST(PosixShellRc, ThroughDevFdTheDescriptorIsClosedBeforeTheUsersFileRuns) {
  const struct {
    const char* name;
    std::string text;
    std::string start;  // the shell, given its start-up file as /dev/fd/5
  } cases[] = {
      {"dash", envRcText(std::string("USER_RC"), ""), "ENV=/dev/fd/5 dash -i"},
      {"bash", bashRcText(), "HOME=HOME_DIR bash --rcfile /dev/fd/5 -i"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string userRc = "if [ -e /dev/fd/5 ]; then : > " + shellQuote(dir / "open") +
                               "; else : > " + shellQuote(dir / "closed") + "; fi\n";
    writeFile(dir / "user rc", userRc);
    writeFile(dir / ".bashrc", userRc);
    std::string text = descriptorClosingText(5) + c.text;
    for (auto at = text.find("USER_RC"); at != std::string::npos; at = text.find("USER_RC")) {
      text.replace(at, 7, dir / "user rc");  // inside its quotes: no quote in the path
    }
    writeFile(dir / "rc", text);
    std::string start = c.start;
    if (const auto at = start.find("HOME_DIR"); at != std::string::npos) {
      start.replace(at, 8, shellQuote(dir.path()));
    }
    EXPECT_EQ(exitStatusOf("exec 5< " + shellQuote(dir / "rc") + "; printf 'EXIT 4\\n' | " + start +
                           " 2>/dev/null"),
              4);
    EXPECT_TRUE(exists(dir / "closed"));
    EXPECT_FALSE(exists(dir / "open"));
  }
  EXPECT_EQ(descriptorClosingText(12), "") << "past what every shell can name";
}

}  // namespace
}  // namespace korvat
