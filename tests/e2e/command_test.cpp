// The two menu items that hand the terminal to another program: Shell to DOS
// and a Print report whose lp fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/termios_diff.h"

namespace korvat::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kShellMessage = "Type 'EXIT' to return to KORVAT";
constexpr const char* kPrompt = "sh-in-korvat> ";

bool shellMessageShown(const VirtualTerminal& t) {
  return t.altScreen() && t.rowText(1) == screenRow(kShellMessage);
}

// The cleared light-grey screen with the message alone on row 1.
void expectShellMessageScreen(const VirtualTerminal& screen) {
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(screen.rowText(row), screenRow()) << "row " << row << "\n" << screen.dump();
  }
  for (const ScreenPos at : {ScreenPos{1, 40}, ScreenPos{13, 40}, ScreenPos{25, 80}}) {
    EXPECT_EQ(screen.cell(at.row, at.col).bg, kLightGrey)
        << at << " " << screen.cell(at.row, at.col);
  }
  const ScreenCell first = screen.cell(1, 1);
  EXPECT_EQ(first, (ScreenCell{U'T', kBlack, kLightGrey})) << first;
}

// On the user's screen, the message stands on the row above the shell's prompt.
std::string messageRowAbovePrompt(const VirtualTerminal& t) {
  for (int row = 2; row <= 25; ++row) {
    if (t.rowText(row).starts_with(kPrompt))
      return t.rowText(row - 1) == screenRow(kShellMessage) ? "" : "not above the prompt";
  }
  return "no prompt";
}

struct ShellCase {
  const char* name;
  std::optional<std::string> shell;  // nullopt: SHELL unset
  std::string returnKeys;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

class KorvatShell : public testing::TestWithParam<ShellCase> {};

// The message for about 4 s, then the interpreter on the user's normal screen
// in the terminal's normal modes; leaving it brings the menu back on its item.
TEST_P(KorvatShell, ShellToDosAndBack) {
  const ShellCase& c = GetParam();
  TempDir dir;
  std::map<std::string, std::string> env = {{"PS1", kPrompt}};
  std::vector<std::string> unset;
  if (c.shell) {
    env["SHELL"] = *c.shell;
  } else {
    unset.emplace_back("SHELL");
  }
  KorvatSession s(dir, env, unset);
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 2);

  ASSERT_TRUE(s.waitFor(shellMessageShown, kLong)) << s.dump();
  const auto messageSeen = Clock::now();
  expectShellMessageScreen(s.screen());
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return !t.altScreen(); }, kLong))
      << s.dump();
  const auto messageStood = Clock::now() - messageSeen;
  EXPECT_GE(messageStood, milliseconds(3000));
  EXPECT_LE(messageStood, milliseconds(7000));

  ASSERT_TRUE(s.waitForText(kPrompt, kLong)) << s.dump();
  EXPECT_EQ(messageRowAbovePrompt(s.screen()), "") << s.dump();
  EXPECT_EQ(termiosDiff(s.termiosBefore(), s.termiosNow()), "");
  EXPECT_TRUE(s.screen().cursorVisible());
  s.text("echo in-shell-$((6*7))\r");
  ASSERT_TRUE(s.waitForText("in-shell-42", kLong)) << s.dump();

  s.send(c.returnKeys);
  ASSERT_TRUE(s.waitForMenu(2, kLong)) << s.dump();
  EXPECT_TRUE(s.screen().altScreen());
  EXPECT_EQ(menuScreenFaults(s.screen(), 2), "") << s.dump();

  s.choose(2, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Shells, KorvatShell,
    testing::Values(ShellCase{"ExitAsTheMessageSays", "/bin/sh", "EXIT\r"},
                    ShellCase{"ExitInSmallLettersWithAnEmptyShell", "", "exit\r"},
                    ShellCase{"CtrlDWithShellUnset", std::nullopt,
                              std::string(1, keys::ctrl('D'))}),
    [](const testing::TestParamInfo<ShellCase>& shell) { return std::string(shell.param.name); });

struct FamilyCase {
  const char* program;         // looked for in /usr/bin and /bin
  const char* leave = "EXIT";  // the shells with no way to be taught EXIT: exit
};

void PrintTo(const FamilyCase& c, std::ostream* out) { *out << c.program; }

std::optional<std::string> installed(const char* program) {
  for (const char* dir : {"/usr/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + program;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// Nothing of ours in `dir` (fish keeps files of its own there).
bool noStartUpFileIn(const TempDir& dir) {
  return std::ranges::none_of(std::filesystem::directory_iterator(dir.path()), [](const auto& e) {
    return e.path().filename().string().starts_with("korvat-");
  });
}

// The shell on the user's screen, its start-up files read: what it was typed
// has run, and its commands have neither the start-up file's descriptor nor
// its name in ENV (the two counts). Said so that fish runs it too.
void shellHasRun(KorvatSession& s, const std::string& word) {
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return !t.altScreen(); }, kLong))
      << s.dump();
  s.text(
      "printf '%s-%s ' " + word +
      " 42; ls -l /proc/self/fd | grep -c korvat-rc | tr '\\n' ' '; env | grep -c ENV=/dev/fd\r");
  ASSERT_TRUE(s.waitForText(word + "-42 0 0", kLong)) << s.dump();
}

class KorvatShellFamily : public testing::TestWithParam<FamilyCase> {};

// Every family that is taught EXIT leaves on it. Its start-up files are not
// in TMPDIR while it runs (zsh's directory is gone once zsh has read it), nor
// after KORVAT is killed outright.
TEST_P(KorvatShellFamily, ExitLeavesAndTmpdirStaysEmpty) {
  const std::optional<std::string> shell = installed(GetParam().program);
  if (!shell) GTEST_SKIP() << GetParam().program << " is not installed";
  TempDir dir;
  TempDir home;
  TempDir tmp;
  // With no folder of generated completions, fish starts a generator in the
  // background that outlives the test and writes into its HOME after it is gone.
  std::filesystem::create_directories(home.file(".local/share/fish/generated_completions"));
  KorvatSession s(
      dir, {{"PS1", kPrompt}, {"SHELL", *shell}, {"HOME", home.path()}, {"TMPDIR", tmp.path()}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 2);
  ASSERT_NO_FATAL_FAILURE(shellHasRun(s, "first"));
  EXPECT_TRUE(noStartUpFileIn(tmp)) << "start-up files in TMPDIR while the shell runs";
  s.text(std::string(GetParam().leave) + "\r");
  ASSERT_TRUE(s.waitForMenu(2, kLong)) << s.dump();
  EXPECT_TRUE(noStartUpFileIn(tmp));

  s.choose(2, 2);
  ASSERT_NO_FATAL_FAILURE(shellHasRun(s, "second"));
  s.kill(SIGKILL);
  EXPECT_TRUE(s.waitExit(kLong).finished);
  EXPECT_TRUE(noStartUpFileIn(tmp)) << "start-up files left by a killed KORVAT";
}

INSTANTIATE_TEST_SUITE_P(Families, KorvatShellFamily,
                         testing::Values(FamilyCase{"sh"}, FamilyCase{"dash"}, FamilyCase{"bash"},
                                         FamilyCase{"zsh"}, FamilyCase{"mksh"}, FamilyCase{"ksh"},
                                         FamilyCase{"busybox"}, FamilyCase{"yash"},
                                         FamilyCase{"fish"}, FamilyCase{"posh", "exit"}),
                         [](const testing::TestParamInfo<FamilyCase>& c) {
                           return std::string(c.param.program);
                         });

TEST(KorvatPrint, FailedPrintHoldsItsComplaintUntilAKey) {
  constexpr const char* kComplaint = "lp: Error - no default destination available.";
  TempDir dir;
  CommandDir commands;
  commands.add("lp", "echo '" + std::string(kComplaint) + "' >&2\nexit 1\n");
  KorvatSession s(dir, {{"PATH", commands.path()}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 3);

  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) {
        return !t.altScreen() && t.contains("STRIKE ANY KEY TO CONTINUE...");
      },
      kLong))
      << s.dump();
  const std::optional<ScreenPos> complaint = s.screen().find(kComplaint);
  ASSERT_TRUE(complaint.has_value()) << s.dump();
  EXPECT_EQ(s.screen().find("STRIKE ANY KEY TO CONTINUE..."), (ScreenPos{complaint->row + 1, 1}))
      << s.dump();
  // It waits: the complaint stays until a key is struck.
  EXPECT_TRUE(s.waitQuiet(milliseconds(500), kLong));
  EXPECT_FALSE(s.screen().altScreen()) << s.dump();

  s.text(" ");
  ASSERT_TRUE(s.waitForMenu(3, kLong)) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), 3), "") << s.dump();
  s.choose(3, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

// Keys typed ahead of the command, more than one read's worth, are dropped:
// the menu stands on its item afterwards.
TEST(KorvatPrint, KeysTypedAheadOfTheCommandAreDropped) {
  TempDir dir;
  CommandDir commands;
  commands.add("lp", "exit 0\n");
  KorvatSession s(dir, {{"PATH", commands.path()}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  const std::string down(keys::kDown);
  s.send(down + down + "\r" + std::string(5000, 'x') + down + "\r");
  ASSERT_TRUE(s.waitForMenu(3, kLong)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(500), kLong));
  EXPECT_EQ(menuScreenFaults(s.screen(), 3), "") << s.dump();
  s.choose(3, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

struct TypeAheadCase {
  const char* name;
  bool keyboardProtocol;  // the terminal answers for it
};

void PrintTo(const TypeAheadCase& c, std::ostream* out) { *out << c.name; }

class KorvatShellTypeAhead : public testing::TestWithParam<TypeAheadCase> {};

// What is struck while the message stands is the shell's first input, taken
// as the shell takes a line (CR made NL); the menu acts on none of it. The
// keyboard protocol is off by then, so keys come as the shell knows them.
TEST_P(KorvatShellTypeAhead, KeysStruckDuringTheMessageGoToTheShell) {
  TempDir dir;
  KorvatSession::Options options = KorvatSession::options(dir, {{"PS1", kPrompt}});
  options.keyboardProtocol = GetParam().keyboardProtocol;
  KorvatSession s(std::move(options));
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 2);
  ASSERT_TRUE(s.waitFor(shellMessageShown, kLong)) << s.dump();
  EXPECT_EQ(s.screen().keyboardFlags(), 0);
  s.text("echo HI$((40+2))\r");
  s.text("exit\r");
  ASSERT_TRUE(s.waitQuiet(milliseconds(300), kLong));
  EXPECT_TRUE(shellMessageShown(s.screen())) << "the message still stands\n" << s.dump();
  ASSERT_TRUE(s.waitForMenu(2, kLong)) << s.dump();
  EXPECT_NE(s.rawOutput().find("HI42"), std::string::npos) << s.rawOutput();
  // Had the menu taken the Enters, it would have chosen Shell to DOS again.
  ASSERT_TRUE(s.waitQuiet(milliseconds(500), kLong));
  EXPECT_EQ(menuScreenFaults(s.screen(), 2), "") << s.dump();
  EXPECT_EQ(s.screen().keyboardFlags(), GetParam().keyboardProtocol ? 1 : 0);
  s.choose(2, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Terminals, KorvatShellTypeAhead,
                         testing::Values(TypeAheadCase{"LegacyKeys", false},
                                         TypeAheadCase{"KeyboardProtocol", true}),
                         [](const testing::TestParamInfo<TypeAheadCase>& c) {
                           return std::string(c.param.name);
                         });

// The command is a job of its own; Ctrl+Z stops it and with it the program,
// as if they were one job, and SIGCONT sends both on.
char processState(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  const std::size_t afterName = stat.rfind(')');
  return afterName == std::string::npos || afterName + 2 >= stat.size() ? '?' : stat[afterName + 2];
}

TEST(KorvatPrint, CtrlZStopsTheCommandAndTheProgramAndSigcontGoesOnWithBoth) {
  TempDir dir;
  CommandDir commands;
  commands.add("lp", "echo lp-started\nsleep 1\necho lp-ended\nexit 0\n");
  KorvatSession s(dir, {{"PATH", commands.path()}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  s.choose(1, 3);
  ASSERT_TRUE(s.waitForText("lp-started", kLong)) << s.dump();
  s.send(std::string(1, keys::ctrl('Z')));
  const auto deadline = Clock::now() + kLong;
  while (processState(s.pid()) != 'T' && Clock::now() < deadline) s.pump(milliseconds(20));
  EXPECT_EQ(processState(s.pid()), 'T');
  s.kill(SIGCONT);
  ASSERT_TRUE(s.waitForMenu(3, kLong)) << s.dump();
  s.choose(3, 4);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 0") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

}  // namespace
}  // namespace korvat::e2e
