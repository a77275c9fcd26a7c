// korvat broken on purpose: killed, signalled, hung up, out of room, without a
// shell, squeezed into a small terminal, watched by valgrind. Nothing already
// written to INT_DATA is lost, and the terminal is given back as it was found.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_compat.h"
#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/proc_usage.h"

namespace korvat::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::string_view kMenuDown = keys::kDown;

// Gone, or a zombie that only its reaper still holds.
bool processGone(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  const std::size_t afterName = stat.rfind(')');
  return afterName == std::string::npos || stat.compare(afterName + 2, 1, "Z") == 0;
}

bool waitUntilGone(pid_t pid, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!processGone(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

bool titleShown(const VirtualTerminal& t) { return t.contains("        Version 1.0"); }

// --- where a fault strikes, from the program's start

using Reach = std::function<bool(PtySession&)>;

Reach atTheMenu() {
  return [](PtySession& s) { return waitForMenu(s, 1); };
}

Reach duringTheTitle() {
  return [](PtySession& s) { return s.waitFor(titleShown, kLong); };
}

// At the prompt after `answered` answers of the entry after `completed` ones.
Reach atAPrompt(int completed, int answered) {
  return [completed, answered](PtySession& s) {
    const std::string_view prompt = kPrompts.at(static_cast<std::size_t>(answered));
    return waitForMenu(s, 1) && startRun(s) && completeEntries(s, completed) &&
           (completed == 0 || nextEntry(s)) && answerPrompts(s, answered) &&
           s.waitFor([prompt](const VirtualTerminal& t) { return asking(t, prompt); }, kRunStep);
  };
}

Reach atTheKeyWait(int completed) {
  return [completed](PtySession& s) {
    return waitForMenu(s, 1) && startRun(s) && completeEntries(s, completed);
  };
}

Reach inThePauseAfterARun() {
  return [](PtySession& s) {
    if (!(atTheKeyWait(1)(s) && nextEntry(s))) return false;
    s.text("0\r");
    return s.waitForText("DATA WRITTEN TO [INT_DATA]", kRunStep);
  };
}

constexpr const char* kShellPrompt = "korvat-sh$ ";

// At the interactive shell's prompt; the shell has written its pid to shell.pid.
Reach inTheShell() {
  return [](PtySession& s) {
    if (!waitForMenu(s, 1)) return false;
    s.send(std::string(kMenuDown) + "\r");
    if (!s.waitFor(
            [](const VirtualTerminal& t) { return !t.altScreen() && t.contains(kShellPrompt); },
            kRunStep)) {
      return false;
    }
    s.text("echo $$ > shell.pid; echo sh''ell ready\r");
    return s.waitForText("shell ready", kRunStep);
  };
}

// An lp that ignores HUP and TERM and runs on until it is killed; it writes
// its pid to lp.pid, then says so on the terminal.
constexpr const char* kLpPrinting = "lp is printing";

void stubbornLp(const TempDir& dir, PtySession::Options& options) {
  fs::create_directory(dir.file("bin"));
  writeFile(dir.file("bin/lp"),
            "#!/bin/sh\ntrap '' HUP TERM\necho $$ > lp.pid\necho '" + std::string(kLpPrinting) +
                "'\nwhile :; do sleep 1; done\n",
            0755);
  options.env["PATH"] = dir.file("bin") + ":/usr/bin:/bin";
}

Reach inAStubbornPrint() {
  return [](PtySession& s) {
    if (!waitForMenu(s, 1)) return false;
    s.send(std::string(kMenuDown) + std::string(kMenuDown) + "\r");
    return s.waitForText(kLpPrinting, kRunStep);
  };
}

// --- the faults

using Strike = std::function<void(PtySession&)>;

Strike signal(int sig) {
  return [sig](PtySession& s) { s.kill(sig); };
}

Strike typed(const std::string& keys) {
  return [keys](PtySession& s) { s.send(keys); };
}

Strike hangUp() {
  return [](PtySession& s) { s.closeMaster(); };
}

struct ReportCheck {
  enum class Kind { Unchecked, Absent, Exact, Custom };
  Kind kind = Kind::Unchecked;
  std::string text;                                        // Exact: the whole file
  std::function<std::string(const TempDir&)> custom = {};  // "" when all is well

  static ReportCheck absent() { return {Kind::Absent, {}}; }
  static ReportCheck exactly(int entries) { return {Kind::Exact, exampleReport(entries)}; }
  static ReportCheck by(std::function<std::string(const TempDir&)> check) {
    return {Kind::Custom, {}, std::move(check)};
  }
};

// "" when INT_DATA is as the check wants it.
std::string reportProblem(const ReportCheck& check, const TempDir& dir) {
  using Kind = ReportCheck::Kind;
  const std::string path = dir.file("INT_DATA");
  switch (check.kind) {
    case Kind::Unchecked:
      return "";
    case Kind::Absent:
      return fs::exists(path) ? "INT_DATA was made" : "";
    case Kind::Custom:
      return check.custom(dir);
    case Kind::Exact:
      break;
  }
  const std::optional<std::string> report = readFile(path);
  if (report == check.text) return "";
  return "INT_DATA holds [" + report.value_or("<nothing>") + "], not [" + check.text + "]";
}

// --- what stands under the name INT_DATA instead of a plain file

constexpr const char* kTheirs = "their own file\n";

void linkTo(const TempDir& dir, const std::string& target) {
  fs::create_symlink(target, dir.file("INT_DATA"));
  writeFile(dir.file("theirs"), kTheirs);
}

// The link still there and aimed where it was, what it names untouched.
ReportCheck linkLeftAlone(const std::string& target) {
  return ReportCheck::by([target](const TempDir& dir) -> std::string {
    std::error_code ec;
    const std::string now = fs::read_symlink(dir.file("INT_DATA"), ec).string();
    if (now != target) return "INT_DATA is no longer a link to " + target;
    if (readFile(dir.file("theirs")) != kTheirs) return "the other file was changed";
    if (fs::exists(dir.file("elsewhere"))) return "the dangling link's target was made";
    return "";
  });
}

ReportCheck stillOfType(fs::file_type type) {
  return ReportCheck::by([type](const TempDir& dir) -> std::string {
    const fs::file_status st = fs::symlink_status(dir.file("INT_DATA"));
    if (st.type() != type) return "INT_DATA is not what it was";
    return "";
  });
}

void makeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    throw std::runtime_error("cannot bind " + path);
  }
  close(fd);
}

void noPreparation(const TempDir& /*dir*/, PtySession::Options& /*options*/) {}

void noCoreDump(const TempDir& /*dir*/, PtySession::Options& options) {
  options.rlimits = {{RLIMIT_CORE, 0}};
}

// The user's screen after the end: a pattern for row 1 with blank rows below,
// or nothing looked at where the terminal cannot be (killed with no chance to
// restore it, gone, or the shell's own screen).
struct ScreenAfter {
  std::optional<std::string> firstRow;
  std::string secondRow = {};  // a pattern; empty: blank
};

ScreenAfter unseen() { return {}; }
ScreenAfter blank() { return {""}; }
ScreenAfter firstRowReads(std::string pattern) { return {std::move(pattern)}; }
// A run-time error's report and its cause in words under it.
ScreenAfter reportAndCause(std::string report, std::string cause) {
  return {std::move(report), std::move(cause)};
}

struct Fault {
  const char* name;
  std::function<void(const TempDir&, PtySession::Options&)> prepare = noPreparation;
  Reach reach;
  Strike strike;
  std::string status;
  ReportCheck report;
  ScreenAfter screen;
  // The terminal went away: the program must see it at once and end without spinning.
  bool hungUp = false;
  // Processes that must not outlive the program, by the pid files they wrote.
  std::vector<std::string> pidFiles = {};
  bool realTime = false;  // struck with a real-time signal
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class KorvatFault : public testing::TestWithParam<Fault> {};

TEST_P(KorvatFault, LosesNothingAndGivesTheTerminalBack) {
  const Fault& f = GetParam();
  if (f.realTime && realTimeSignals().empty()) GTEST_SKIP() << "a build that takes none";
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir, {{"PS1", kShellPrompt}});
  f.prepare(dir, options);
  PtySession s(options);
  ASSERT_TRUE(f.reach(s)) << s.dump();

  const std::chrono::milliseconds cpuBefore = ProcUsage::of(s.pid()).tickedCpu;
  f.strike(s);
  const ExitResult result = s.waitExit(f.hungUp ? milliseconds(1000) : kRunStep);
  std::string status = f.status;
  bool sanitizerReport = false;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own SIGSEGV handler, put back and raised again, reports
  // on the screen and exits.
  sanitizerReport = status.starts_with("signal 11");
  if (sanitizerReport) status = "exit 1";
#endif
  ASSERT_EQ(result.text(), status) << s.dump();
  if (f.hungUp) {
    EXPECT_LT(result.cpuTime - cpuBefore, milliseconds(250)) << "busy after the hang-up";
  }
  EXPECT_EQ(reportProblem(f.report, dir), "");
  for (const std::string& pidFile : f.pidFiles) {
    const pid_t pid = std::stoi(readFile(dir.file(pidFile)).value_or("0"));
    EXPECT_TRUE(pid > 0 && waitUntilGone(pid, kLong)) << pidFile << " names " << pid;
  }

  if (!f.screen.firstRow) return;
  EXPECT_EQ(leftBehind(s), "") << s.dump();
  if (sanitizerReport) return;
  EXPECT_TRUE(std::regex_match(s.screen().rowText(1), std::regex(*f.screen.firstRow + " *")))
      << s.dump();
  EXPECT_TRUE(std::regex_match(s.screen().rowText(2), std::regex(f.screen.secondRow + " *")))
      << s.dump();
  for (int row = 3; row <= s.screen().rows(); ++row) {
    EXPECT_EQ(s.screen().rowText(row), std::string(80, ' ')) << "row " << row << "\n" << s.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KorvatFault,
    testing::Values(
        Fault{.name = "KilledDuringTheFourthEntry",
              .reach = atAPrompt(3, 2),
              .strike = signal(SIGKILL),
              .status = "signal 9 (Killed)",
              .report = ReportCheck::exactly(3),
              .screen = unseen()},
        Fault{.name = "SigtermDuringTheTitle",
              .reach = duringTheTitle(),
              .strike = signal(SIGTERM),
              .status = "exit 143",
              .report = ReportCheck::absent(),
              .screen = blank()},
        Fault{.name = "SigtermAtAPrompt",
              .reach = atAPrompt(1, 3),
              .strike = signal(SIGTERM),
              .status = "exit 143",
              .report = ReportCheck::exactly(1),
              .screen = blank()},
        Fault{.name = "SigtermInThePauseAfterARun",
              .reach = inThePauseAfterARun(),
              .strike = signal(SIGTERM),
              .status = "exit 143",
              .report = ReportCheck::exactly(1),
              .screen = blank()},
        Fault{.name = "SighupAtTheKeyWait",
              .reach = atTheKeyWait(2),
              .strike = signal(SIGHUP),
              .status = "exit 129",
              .report = ReportCheck::exactly(2),
              .screen = blank()},
        Fault{.name = "CtrlCAtAPrompt",
              .reach = atAPrompt(1, 1),
              .strike = typed({keys::ctrl('C')}),
              .status = "exit 130",
              .report = ReportCheck::exactly(1),
              .screen = blank()},
        Fault{.name = "SegfaultAtAPrompt",
              .prepare = noCoreDump,
              .reach = atAPrompt(2, 1),
              .strike = signal(SIGSEGV),
              .status = "signal 11 (Segmentation fault)",
              .report = ReportCheck::exactly(2),
              .screen = blank()},
        Fault{.name = "StackOverflow",
              .prepare =
                  [](const TempDir& dir, PtySession::Options& options) {
                    noCoreDump(dir, options);
                    options.argv = {KORVAT_STACK_OVERFLOW_BINARY};
                  },
              .reach =
                  [](PtySession& s) {
                    return s.waitForText("STACK OVERFLOW ON THE NEXT KEY", kLong);
                  },
              .strike = typed(" "),
              .status = "signal 11 (Segmentation fault)",
              .report = ReportCheck::absent(),
              .screen = blank()},
        Fault{.name = "SigquitAtAPrompt",
              .prepare = noCoreDump,
              .reach = atAPrompt(1, 2),
              .strike = signal(SIGQUIT),
              .status = "signal 3 (Quit)",
              .report = ReportCheck::exactly(1),
              .screen = blank()},
        Fault{.name = "Sigusr1AtTheKeyWait",
              .reach = atTheKeyWait(1),
              .strike = signal(SIGUSR1),
              .status = "exit 138",
              .report = ReportCheck::exactly(1),
              .screen = blank()},
        Fault{.name = "ARealTimeSignalAtAPrompt",
              .reach = atAPrompt(1, 1),
              .strike = signal(SIGRTMIN + 2),
              .status = "exit " + std::to_string(128 + SIGRTMIN + 2),
              .report = ReportCheck::exactly(1),
              .screen = blank(),
              .realTime = true},
        Fault{.name = "AbortAtTheKeyWait",
              .prepare = noCoreDump,
              .reach = atTheKeyWait(1),
              .strike = signal(SIGABRT),
              .status = "signal 6 (Aborted)",
              .report = ReportCheck::exactly(1),
              .screen = blank()},
        Fault{.name = "HangUpAtTheMenu",
              .reach = atTheMenu(),
              .strike = hangUp(),
              .status = "exit 129",
              .report = ReportCheck::absent(),
              .screen = unseen(),
              .hungUp = true},
        Fault{.name = "HangUpAtTheKeyWait",
              .reach = atTheKeyWait(1),
              .strike = hangUp(),
              .status = "exit 129",
              .report = ReportCheck::exactly(1),
              .screen = unseen(),
              .hungUp = true},
        Fault{.name = "HangUpInTheShell",
              .reach = inTheShell(),
              .strike = hangUp(),
              .status = "exit 129",
              .report = ReportCheck::absent(),
              .screen = unseen(),
              .hungUp = true,
              .pidFiles = {"shell.pid"}},
        Fault{.name = "HangUpDuringAPrintThatIgnoresIt",
              .prepare = stubbornLp,
              .reach = inAStubbornPrint(),
              .strike = hangUp(),
              .status = "exit 129",
              .report = ReportCheck::absent(),
              .screen = unseen(),
              .pidFiles = {"lp.pid"}},
        Fault{.name = "SigtermDuringAPrintThatIgnoresIt",
              .prepare = stubbornLp,
              .reach = inAStubbornPrint(),
              .strike = signal(SIGTERM),
              .status = "exit 143",
              .report = ReportCheck::absent(),
              .screen = firstRowReads(kLpPrinting),
              .pidFiles = {"lp.pid"}},
        Fault{.name = "SigtermInTheShell",
              .reach = inTheShell(),
              .strike = signal(SIGTERM),
              .status = "exit 143",
              .report = ReportCheck::absent(),
              .screen = unseen(),
              .pidFiles = {"shell.pid"}},
        Fault{
            .name = "IntDataALinkToAnotherFile",
            .prepare = [](const TempDir& dir, PtySession::Options&) { linkTo(dir, "theirs"); },
            .reach = atTheMenu(),
            .strike = typed("\r"),
            .status = "exit 75",
            .report = linkLeftAlone("theirs"),
            .screen = reportAndCause("Error 75  at pgm-ctr: 1010 ", "INT_DATA is a symbolic link")},
        Fault{
            .name = "IntDataADanglingLink",
            .prepare = [](const TempDir& dir, PtySession::Options&) { linkTo(dir, "elsewhere"); },
            .reach = atTheMenu(),
            .strike = typed("\r"),
            .status = "exit 75",
            .report = linkLeftAlone("elsewhere"),
            .screen = reportAndCause("Error 75  at pgm-ctr: 1010 ", "INT_DATA is a symbolic link")},
        Fault{
            .name = "IntDataALinkToADevice",
            .prepare = [](const TempDir& dir, PtySession::Options&) { linkTo(dir, "/dev/full"); },
            .reach = atTheMenu(),
            .strike = typed("\r"),
            .status = "exit 75",
            .report = linkLeftAlone("/dev/full"),
            .screen = reportAndCause("Error 75  at pgm-ctr: 1010 ", "INT_DATA is a symbolic link")},
        Fault{.name = "IntDataAFifo",
              .prepare =
                  [](const TempDir& dir, PtySession::Options&) {
                    ASSERT_EQ(mkfifo(dir.file("INT_DATA").c_str(), 0600), 0);
                  },
              .reach = atTheMenu(),
              .strike = typed("\r"),
              .status = "exit 75",
              .report = stillOfType(fs::file_type::fifo),
              .screen = reportAndCause("Error 75  at pgm-ctr: 1010 ", "INT_DATA is a FIFO")},
        Fault{.name = "IntDataASocket",
              .prepare = [](const TempDir& dir,
                            PtySession::Options&) { makeSocket(dir.file("INT_DATA")); },
              .reach = atTheMenu(),
              .strike = typed("\r"),
              .status = "exit 75",
              .report = stillOfType(fs::file_type::socket),
              .screen = reportAndCause("Error 75  at pgm-ctr: 1010 ", "INT_DATA is a socket")},
        Fault{.name = "FileSizeLimitAtTheFirstEntry",
              .prepare =
                  [](const TempDir&, PtySession::Options& options) {
                    // The 20-byte header fits, the 22-byte entry line does not.
                    options.rlimits = {{RLIMIT_FSIZE, 30}};
                  },
              .reach = atAPrompt(0, 4),
              .strike = typed("25\r"),
              .status = "exit 61",
              .report = ReportCheck::exactly(0),
              .screen = firstRowReads("Error 61  at pgm-ctr: 1140 ")},
        Fault{.name = "FileSizeLimitAtTheSecondEntry",
              .prepare =
                  [](const TempDir&, PtySession::Options& options) {
                    // The header and one entry line fit (42 bytes), the next does not;
                    // what part of it got in is cut off again.
                    options.rlimits = {{RLIMIT_FSIZE, 50}};
                  },
              .reach = atAPrompt(1, 4),
              .strike = typed("25\r"),
              .status = "exit 61",
              .report = ReportCheck::exactly(1),
              .screen = firstRowReads("Error 61  at pgm-ctr: 1140 ")},
        Fault{.name = "PrintReportWithAShellThatIsNotExecutable",
              .prepare =
                  [](const TempDir& dir, PtySession::Options& options) {
                    writeFile(dir.file("notashell"), "#!/bin/sh\n", 0644);
                    options.env["SHELL"] = dir.file("notashell");
                  },
              .reach = atTheMenu(),
              .strike = typed(std::string(kMenuDown) + std::string(kMenuDown) + "\r"),
              .status = "exit 5",
              .report = ReportCheck::absent(),
              .screen = firstRowReads("Error 5  at pgm-ctr: [0-9]+ ")}),
    [](const testing::TestParamInfo<Fault>& fault) { return std::string(fault.param.name); });

// Ctrl+\\ typed is a key like any other (raw mode), not a SIGQUIT.
TEST(KorvatQuitKey, CtrlBackslashTypedLeavesTheProgramRunning) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.send(std::string(1, keys::ctrl('\\')));
  ASSERT_TRUE(s.waitQuiet(milliseconds(300), kLong));
  EXPECT_TRUE(s.running());
  EXPECT_TRUE(menuOpenOn(s.screen(), 1)) << s.dump();
}

// --- a terminal that stops reading (Ctrl+S, a stalled link)

// The number of the system call the process sleeps in, or -1 when it runs.
long sleepingIn(pid_t pid) {
  std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/syscall").value_or(""));
  long number = -1;
  return (in >> number) ? number : -1;
}

// What the first descriptor of the poll() or ppoll() the process sleeps in
// waits for, read from the process's memory; 0 when it sleeps in neither.
short pollingFor(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::istringstream in(readFile(proc + "/syscall").value_or(""));
  long number = -1;
  std::string fdsArg;
  if (!(in >> number >> fdsArg)) return 0;
  bool polling = number == SYS_ppoll;
#ifdef SYS_poll
  polling = polling || number == SYS_poll;
#endif
  if (!polling) return 0;
  std::ifstream mem(proc + "/mem", std::ios::binary);
  mem.seekg(static_cast<std::streamoff>(std::stoull(fdsArg, nullptr, 16)));
  pollfd first{};
  return mem.read(reinterpret_cast<char*>(&first), sizeof first) ? first.events : short{0};
}

// Waiting for the terminal to take output: in write() itself, or in a poll
// for room on it (the wait for input polls for input).
bool waitingToWrite(pid_t pid) {
  return sleepingIn(pid) == SYS_write || (pollingFor(pid) & POLLOUT) != 0;
}

// Resizes make the program draw the whole screen again and again, until the
// terminal, which reads nothing, is full.
bool stallWithFullRedraws(PtySession& s) {
  for (int i = 0; i < 2000; ++i) {
    s.resizeUnread(25, 80 + i % 2);
    std::this_thread::sleep_for(milliseconds(2));
    if (i >= 100 && waitingToWrite(s.pid())) return true;
  }
  return false;
}

// SIGTERM and SIGHUP end the program although the terminal takes nothing; the
// terminal's modes are put back without waiting for it, and once it reads
// again it is given its normal screen back.
class KorvatStalled : public testing::TestWithParam<int> {};

TEST_P(KorvatStalled, EndsOnASignalAndGivesTheTerminalBack) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  ASSERT_TRUE(stallWithFullRedraws(s)) << "still drawing, in call " << sleepingIn(s.pid());
  s.kill(GetParam());
  // Not read meanwhile: the terminal stays stalled until the program has gone.
  EXPECT_TRUE(waitUntilGone(s.pid(), kLong)) << "still waiting in call " << sleepingIn(s.pid());
  EXPECT_EQ(s.waitExit(kLong).text(), "exit " + std::to_string(128 + GetParam()));
  s.resize(25, 80);
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

// A terminal already full when the program starts (another process's output
// it has not taken yet): the first frame waits for room, and SIGTERM, held
// back until then, still ends the program.
TEST(KorvatStalled, FromTheFirstFrameOnEndsOnASignal) {
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.argv = {"/bin/sh", "-c", "head -c 1000000 /dev/zero >/dev/tty & sleep 0.3; exec \"$0\"",
                  KORVAT_BINARY};
  PtySession s(options);
  const std::string comm = "/proc/" + std::to_string(s.pid()) + "/comm";
  bool waiting = false;
  for (int i = 0; i < 500 && !waiting; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    waiting = readFile(comm).value_or("") == "korvat\n" && waitingToWrite(s.pid());
  }
  ASSERT_TRUE(waiting) << "in call " << sleepingIn(s.pid());
  s.kill(SIGTERM);
  EXPECT_TRUE(waitUntilGone(s.pid(), kLong)) << "still waiting in call " << sleepingIn(s.pid());
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 143");
}

INSTANTIATE_TEST_SUITE_P(Signals, KorvatStalled, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& sig) {
                           return std::string(sigabbrev_np(sig.param));
                         });

// --- two copies of the program in one directory

// The second finds the report in use and ends with 75 before it empties it;
// the first goes on writing, and its report holds every entry, whole.
TEST(KorvatTwoCopies, TheSecondLeavesTheFirstsReportAlone) {
  TempDir dir;
  KorvatSession first(dir);
  ASSERT_TRUE(waitForMenu(first, 1) && startRun(first) && completeEntries(first, 1))
      << first.dump();
  KorvatSession second(dir);
  ASSERT_TRUE(waitForMenu(second, 1)) << second.dump();
  second.enter();
  EXPECT_EQ(second.waitExit(kRunStep).text(), "exit 75") << second.dump();
  EXPECT_EQ(second.screen().rowText(1), screenRow("Error 75  at pgm-ctr: 1010 ")) << second.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(1));

  ASSERT_TRUE(nextEntry(first) && completeEntry(first) && nextEntry(first)) << first.dump();
  first.text("0\r");
  ASSERT_TRUE(waitForMenu(first, 1)) << first.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(2));

  // The run over, the report is free for the next one.
  KorvatSession third(dir);
  ASSERT_TRUE(waitForMenu(third, 1) && startRun(third)) << third.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(0));
}

// --- a terminal smaller than the screen

// The notice and nothing else: plain text in the default colours, naming the
// size the program needs.
bool onlyTheSizeNotice(const VirtualTerminal& t) {
  std::string text;
  for (int row = 1; row <= t.rows(); ++row) {
    for (int col = 1; col <= t.cols(); ++col) {
      const ScreenCell cell = t.cell(row, col);
      if (cell.ch >= 0x7F || cell.bg != ScreenCell::kDefaultColour ||
          (cell.ch != U' ' && cell.fg != ScreenCell::kDefaultColour)) {
        return false;
      }
    }
    text += t.rowText(row) + " ";
  }
  return text.find("80 x 25") != std::string::npos;
}

bool shrinkUntilTheNotice(PtySession& s) {
  s.resize(10, 40);
  return s.waitFor(onlyTheSizeNotice, kLong);
}

TEST(KorvatSmallTerminal, StartsWithTheNoticeAndDrawsInFullOnceLargeEnough) {
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.rows = 10;
  options.cols = 40;
  PtySession s(options);
  ASSERT_TRUE(s.waitFor(onlyTheSizeNotice, kLong)) << s.dump();
  EXPECT_TRUE(s.screen().altScreen());

  s.resize(25, 80);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), 1), "") << s.dump();
}

struct Squeeze {
  const char* name;
  Reach reach;
  std::string typedWhileSmall;
  std::function<bool(const VirtualTerminal&)> afterwards;
};

void PrintTo(const Squeeze& squeeze, std::ostream* out) { *out << squeeze.name; }

class KorvatSqueezed : public testing::TestWithParam<Squeeze> {};

// Shrunk, the notice stands instead of the screen; grown again, the screen
// comes back exactly as it was. Keys struck under the notice are thrown away
// (their effect could not be seen); once the screen is back they act again.
TEST_P(KorvatSqueezed, ShowsTheNoticeThenTheSameScreenAndKeepsItsState) {
  const Squeeze& q = GetParam();
  TempDir dir;
  PtySession s(KorvatSession::options(dir));
  ASSERT_TRUE(q.reach(s)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));
  const std::vector<std::string> before = s.screen().lines();
  const ScreenPos cursorBefore = s.screen().cursorPos();
  const auto sameAsBefore = [&](const VirtualTerminal& t) {
    return t.lines() == before && t.cursorPos() == cursorBefore;
  };

  ASSERT_TRUE(shrinkUntilTheNotice(s)) << s.dump();
  s.resize(25, 80);
  EXPECT_TRUE(s.waitFor(sameAsBefore, kLong)) << s.dump();

  ASSERT_TRUE(shrinkUntilTheNotice(s)) << s.dump();
  s.send(q.typedWhileSmall);
  ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));
  EXPECT_TRUE(onlyTheSizeNotice(s.screen())) << s.dump();
  s.resize(25, 80);
  EXPECT_TRUE(s.waitFor(sameAsBefore, kLong)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(200), kLong));
  EXPECT_TRUE(sameAsBefore(s.screen())) << s.dump();

  s.send(q.typedWhileSmall);
  EXPECT_TRUE(s.waitFor(q.afterwards, kLong)) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Squeezes, KorvatSqueezed,
    testing::Values(Squeeze{"AtTheMenu", atTheMenu(), std::string(kMenuDown),
                            [](const VirtualTerminal& term) { return menuOpenOn(term, 2); }},
                    Squeeze{"InTheMiddleOfAnAnswer",
                            [](PtySession& s) {
                              if (!atAPrompt(0, 2)(s)) return false;
                              s.text("2.0");
                              return s.waitFor(
                                  [](const VirtualTerminal& term) {
                                    return asking(term, kPrompts[2], "2.0");
                                  },
                                  kLong);
                            },
                            "86\r2.042\r25\r",
                            [](const VirtualTerminal& term) {
                              return awaitingKey(term) &&
                                     term.rowText(22).starts_with(kExampleLine);
                            }}),
    [](const testing::TestParamInfo<Squeeze>& squeeze) { return std::string(squeeze.param.name); });

// --- memory errors and leaks over one whole use

TEST(KorvatUnderValgrind, OneEntryAndExitWithoutAMemoryError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "valgrind cannot run a program built with AddressSanitizer";
#endif
  if (system("valgrind --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no valgrind";
  constexpr milliseconds kSlow{120000};
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  const std::string log = dir.file("valgrind.log");
  options.argv = {"valgrind",          "--error-exitcode=99",
                  "--leak-check=full", "--errors-for-leak-kinds=definite",
                  "--log-file=" + log, KORVAT_SHARED_BINARY};
  PtySession s(options);
  // Where valgrind itself gives up, its words are in its log, not on the screen.
  const auto seen = [&] { return s.dump() + "\nvalgrind's log:\n" + readFile(log).value_or(""); };
  ASSERT_TRUE(waitForMenu(s, 1, kSlow)) << seen();
  ASSERT_TRUE(startRun(s, kSlow) && completeEntry(s, kSlow) && nextEntry(s, kSlow)) << seen();
  s.text("0\r");
  ASSERT_TRUE(waitForMenu(s, 1, kSlow)) << seen();
  s.up();  // round to " Exit program "
  s.enter();
  const ExitResult result = s.waitExit(kSlow);
  const std::string report = readFile(log).value_or("");
  EXPECT_EQ(result.text(), "exit 0") << seen();
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(1));
}

}  // namespace
}  // namespace korvat::e2e
