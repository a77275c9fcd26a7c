// The command interpreter as a child process: which program runs, how it is
// called, its exit status, and what an interactive run leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <vector>

#include "platform/command/posix_commands.h"
#include "platform/posix_test_support.h"

namespace korvat {
namespace {

using posix_test::readFile;
using posix_test::ScopedEnv;
using posix_test::TempDir;
using posix_test::writeFile;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(PosixCommands, AnInterpreterThatCannotStartIsReported) {
  TempDir dir;
  writeFile(dir / "not-executable", "#!/bin/sh\nexit 0\n", 0644);
  const std::string shells[] = {dir / "missing-shell", dir / "not-executable",
                                "korvat-no-such-shell-anywhere"};
  for (const std::string& shell : shells) {
    SCOPED_TRACE(shell);
    ScopedEnv env("SHELL", shell);
    PosixCommands commands;
    EXPECT_FALSE(commands.run("exit 0").started);
    EXPECT_FALSE(commands.run("").started);
  }
}

TEST(PosixCommands, ReportsTheExitStatusOr128PlusTheSignal) {
  const struct {
    const char* text;
    int status;
  } cases[] = {
      {"exit 0", 0}, {"exit 3", 3}, {"false", 1}, {"kill -TERM $$", 143}, {"kill -KILL $$", 137}};
  ScopedEnv env("SHELL", "/bin/sh");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PosixCommands commands;
    const CommandResult r = commands.run(c.text);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(PosixCommands, WithoutShellRunsBinSh) {
  const std::optional<std::string> values[] = {std::nullopt, ""};
  for (const auto& value : values) {
    SCOPED_TRACE(value ? "SHELL empty" : "SHELL unset");
    TempDir dir;
    ScopedEnv env("SHELL", value);
    PosixCommands commands;
    ASSERT_TRUE(commands.run("printf %s \"$0\" > '" + (dir / "argv0") + "'").started);
    EXPECT_EQ(readFile(dir / "argv0"), "/bin/sh");
  }
}

// A stand-in interpreter that writes down how it was started: its arguments,
// ENV and ZDOTDIR, the descriptors it has open, the temporary directory's
// listing and the start-up file the program made for it.
class RecordingShell {
 public:
  RecordingShell(const std::string& name, const std::string& rcFile)
      : path_(bin_ / name), record_(bin_.path() + "/record") {
    writeFile(path_,
              "#!/bin/sh\n"
              "rec='" +
                  record_ +
                  "'\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$rec.args\"\n"
                  "printf '%s' \"${ENV-unset}\" > \"$rec.env\"\n"
                  "printf '%s' \"${ZDOTDIR-unset}\" > \"$rec.zdotdir\"\n"
                  "ls /proc/self/fd > \"$rec.fds\"\n"
                  "ls -lA \"$TMPDIR\" \"$TMPDIR\"/* > \"$rec.tmp\" 2>&1\n" +
                  (rcFile.empty() ? "" : "cat " + rcFile + " > \"$rec.rc\"\n"),
              0755);
  }
  const std::string& path() const { return path_; }
  std::string recorded(const std::string& what) const { return readFile(record_ + "." + what); }

 private:
  TempDir bin_;
  std::string path_;
  std::string record_;
};

TEST(PosixCommands, TheCommandTextIsOneArgumentAfterMinusC) {
  RecordingShell shell("sh", "");
  ScopedEnv env("SHELL", shell.path());
  PosixCommands commands;
  ASSERT_TRUE(commands.run("echo 'a  b' \"$HOME\"; exit").started);
  EXPECT_EQ(lines(shell.recorded("args")),
            (std::vector<std::string>{"-c", "echo 'a  b' \"$HOME\"; exit"}));
}

// sh, bash and yash read theirs through a descriptor passed to them alone, as
// 3 however many the program has open, with nothing in TMPDIR; zsh's
// directory is there, the user's alone, while it runs; fish is given EXIT as
// its init command; posh, which reads no start-up file, is started as it is.
TEST(PosixCommands, InteractiveRunsGetTheExitAliasForThatChildOnly) {
  const struct {
    const char* shell;
    const char* rcFile;  // where the shell finds its start-up file, as the script sees it
    std::vector<std::string> args;  // "RC" stands for the start-up file's path
    bool viaEnv;
    bool viaZdotdir;
    int openAbove = 3;  // the program has descriptors open up to this one
  } cases[] = {
      {"sh", "\"$ENV\"", {}, true, false},
      {"sh", "\"$ENV\"", {}, true, false, 15},
      {"dash", "\"$ENV\"", {}, true, false},
      {"bash", "\"$2\"", {"--rcfile", "RC", "-i"}, false, false},
      {"bash", "\"$2\"", {"--rcfile", "RC", "-i"}, false, false, 15},
      {"yash", "\"$2\"", {"--rcfile", "RC"}, false, false},
      {"zsh", "\"$ZDOTDIR/.zshrc\"", {}, false, true},
      {"fish", "", {"-C", "function EXIT; exit $argv; end"}, false, false},
      {"posh", "", {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shell) + " with descriptors up to " + std::to_string(c.openAbove));
    std::vector<int> held;
    for (int fd = -1; fd < c.openAbove;) {
      if ((fd = dup(0)) < 0) break;
      held.push_back(fd);
    }
    TempDir tmp;
    RecordingShell shell(c.shell, c.rcFile);
    ScopedEnv shellEnv("SHELL", shell.path());
    ScopedEnv tmpEnv("TMPDIR", tmp.path());
    ScopedEnv userEnv("ENV", std::nullopt);
    ScopedEnv zdotdir("ZDOTDIR", std::nullopt);
    // A descriptor left open without close-on-exec must not reach the child.
    const int stray = open("/dev/null", O_RDONLY);
    PosixCommands commands;
    const CommandResult r = commands.run("");
    close(stray);
    for (int fd : held) close(fd);
    ASSERT_TRUE(r.started);

    std::vector<std::string> args = lines(shell.recorded("args"));
    const bool named = *c.rcFile != '\0' && !c.args.empty();
    const std::string rcPath = c.viaEnv ? shell.recorded("env") : named ? args.at(1) : "";
    for (std::string& a : args) {
      if (a == rcPath && !rcPath.empty()) a = "RC";
    }
    EXPECT_EQ(args, c.args);
    EXPECT_EQ(shell.recorded("env") != "unset", c.viaEnv);
    EXPECT_EQ(shell.recorded("zdotdir") != "unset", c.viaZdotdir);
    const std::string passed = rcPath.starts_with("/dev/fd/") ? rcPath.substr(8) : "";
    EXPECT_EQ(passed, *c.rcFile == '\0' || c.viaZdotdir ? "" : "3") << rcPath;
    // Beside 0, 1, 2 and the start-up file's: ls's own, the lowest free one.
    const int lsOwn = passed.empty() ? 3 : 4;
    for (const std::string& fd : lines(shell.recorded("fds"))) {
      if (fd == passed) continue;
      EXPECT_LE(std::stoi(fd), lsOwn) << "descriptor " << fd << " reached the interpreter";
    }
    if (*c.rcFile != '\0') {
      EXPECT_NE(shell.recorded("rc").find("alias EXIT=exit\n"), std::string::npos);
    }
    // Everything made for the child is the user's alone.
    int files = 0;
    for (const std::string& entry : lines(shell.recorded("tmp"))) {
      if (entry.starts_with("-")) {
        ++files;
        EXPECT_TRUE(entry.starts_with("-rw------- ")) << entry;
      }
      if (entry.starts_with("d")) {
        EXPECT_TRUE(entry.starts_with("drwx------ ")) << entry;
      }
    }
    EXPECT_EQ(files > 0, c.viaZdotdir) << shell.recorded("tmp");
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "start-up files left behind";
  }
}

}  // namespace
}  // namespace korvat
