// The harness itself, proven against /bin/sh before any test trusts it with korvat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/console_cells.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/termios_diff.h"
#include "support/virtual_terminal.h"

namespace korvat::e2e {
namespace {

// Runs short /bin/sh scripts in a pseudo-terminal session, or feeds bytes straight to a terminal
// model, and compares what results with fixed values: screen cells, modes, termios settings, exit
// status, open descriptors. A script's output lands on the session's screen, and a test waits for
// the last text of a step before it checks what came earlier in that step. Many scripts then block
// in `read`, which keeps the shell alive until the test sends input or drops the session. No state
// passes between tests, as each builds its own session or terminal.
PtySession::Options shell(std::string script) {
  PtySession::Options options;
  options.argv = {"/bin/sh", "-c", std::move(script)};
  return options;
}

// The glyph count is passed in because size() counts UTF-8 bytes: "red ╔XY" is 7 glyphs but 9
// bytes, and needs 80 - 7 = 73 blanks to match a full row. More than 80 glyphs would turn the
// negative difference into a huge length.
std::string padded(const std::string& text, int glyphs) {
  return text + std::string(static_cast<std::size_t>(80 - glyphs), ' ');
}

// F_GETFD fails on a descriptor that is not open and changes nothing on one that is. Descriptors
// from 1024 up are not counted.
int openDescriptorCount() {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    count += ::fcntl(fd, F_GETFD) != -1 ? 1 : 0;
  }
  return count;
}

TEST(HarnessScreen, ShowsTextColoursAttributesAndBoxGlyphs) {
  PtySession s(
      shell(R"(printf '\033[31mred\033[0m \342\225\224\033[1;5;7;44mX\033[0;93mY'; read x)"));
  ASSERT_TRUE(s.waitForText("Y")) << s.dump();
  const VirtualTerminal& screen = s.screen();
  EXPECT_EQ(screen.rowText(1), padded("red ╔XY", 7));
  // Seven glyphs were written from column 1, so the cursor waits in column 8.
  EXPECT_EQ(screen.cursorPos(), (ScreenPos{1, 8}));

  struct Case {
    int col;
    ScreenCell expected;
  };
  const int dflt = ScreenCell::kDefaultColour;
  // Normal colours count from 0 and bright ones from 8, so SGR 31 gives 1, 44 gives 4 and 93 gives
  // 11. X carries all three attributes from 1;5;7, and the 0 before 93 clears them for Y. Column 8
  // was never written and keeps the defaults.
  const std::vector<Case> cases = {
      {1, {U'r', 1, dflt, false, false, false}},
      {4, {U' ', dflt, dflt, false, false, false}},
      {5, {U'\u2554', dflt, dflt, false, false, false}},
      {6, {U'X', dflt, 4, true, true, true}},
      {7, {U'Y', 11, dflt, false, false, false}},
      {8, {U' ', dflt, dflt, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col));
    EXPECT_EQ(screen.cell(1, c.col), c.expected);
  }
}

TEST(HarnessScreen, AnswersTheProgramsQueries) {
  // The cursor position report comes back as input; the line discipline echoes it.
  PtySession s(shell(R"(printf 'ab\033[6n'; read x)"));
  // After "ab" the cursor is in column 3, so the report is ESC [ 1;3R, and the echo shows its ESC
  // as ^[.
  EXPECT_TRUE(s.waitForText("ab^[[1;3R")) << s.dump();
}

TEST(HarnessScreen, TracksTitleCursorMouseAndAlternateScreen) {
  PtySession s(shell(R"(printf 'main\033]2;KORVAT\007\033[?25l\033[?1000h\033[?1049hALT'; read x;)"
                     R"( printf '\033[?1049l\033[?25h\033[?1000l'; read y)"));
  // This must come before the wait: the title is set ahead of ALT in the same printf.
  EXPECT_FALSE(s.screen().titleEverSet());
  ASSERT_TRUE(s.waitForText("ALT")) << s.dump();
  EXPECT_TRUE(s.screen().altScreen());
  EXPECT_FALSE(s.screen().cursorVisible());
  EXPECT_EQ(s.screen().mouseMode(), VTERM_PROP_MOUSE_CLICK);
  EXPECT_TRUE(s.screen().titleEverSet());
  EXPECT_EQ(s.screen().title(), "KORVAT");

  s.enter();
  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return !t.altScreen(); })) << s.dump();
  EXPECT_TRUE(s.screen().cursorVisible());
  EXPECT_EQ(s.screen().mouseMode(), VTERM_PROP_MOUSE_NONE);
  // The text written before the switch is back because the alternate screen had its own cells.
  EXPECT_EQ(s.screen().rowText(1), padded("main", 4));
}

// As xterm: line drawing designated into G0 draws its glyphs in UTF-8 too.
TEST(HarnessScreen, DrawsLineDrawingDesignatedInUtf8) {
  VirtualTerminal t(3, 10);
  // ESC ( 0 turns l, q, k and x into box glyphs, and ESC ( B makes the same letters plain again.
  // Four glyphs and three letters leave three blanks of the 10 columns.
  t.feed("\x1b(0lqkx\x1b(Blqk");
  EXPECT_EQ(t.rowText(1), "\u250c\u2500\u2510\u2502lqk   ");
}

// The two models of other terminals: rows that scroll in without the pen's
// background, and a single screen.
TEST(HarnessScreen, ModelsTerminalsWithoutBackColourEraseOrAnAlternateScreen) {
  const struct {
    const char* name;
    bool scrollInDefaultColours;
    bool alternateScreen;
    int scrolledInBackground;
    bool altScreen;
    const char* row1;
  } cases[] = {
      {"xterm-like", false, true, 4, true, "          "},
      {"kitty-like", true, true, ScreenCell::kDefaultColour, true, "          "},
      {"screen-like", false, false, 4, false, "b         "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualTerminal t(3, 10, c.alternateScreen);
    if (c.scrollInDefaultColours) t.scrollInDefaultColours();
    // The cursor goes to row 3, the last, so the line feed scrolls and a new row 3 comes in under
    // a blue pen. On a single screen that scroll lifts b from row 2 to row 1; on an alternate
    // screen row 1 is blank.
    t.feed("a\r\nb\x1b[?1049h\x1b[44m\x1b[3H\n");
    EXPECT_EQ(t.cell(3, 2).bg, c.scrolledInBackground);
    t.feed("x");
    EXPECT_EQ(t.cell(3, 1).bg, 4) << "the pen is the program's again after the line feed";
    EXPECT_EQ(t.altScreen(), c.altScreen);
    EXPECT_EQ(t.rowText(1), c.row1);
  }
}

// The byte rewrites: the Linux console's bright-is-bold and its deafness to
// line drawing, xterm's G0 kept with the saved cursor; sequences cut between
// two reads are rewritten whole.
TEST(HarnessScreen, RewritesBytesAsTheModelledTerminalTakesThem) {
  constexpr ByteRewrites kConsole{.brightIsBold = true, .ignoreLineDrawing = true};
  // Line drawing designated before ?1049h comes back with ?1049l, so q draws U+2500. Without this
  // rewrite the ESC ( B sent in between stays in force and q stays a letter, as the last case
  // shows.
  constexpr ByteRewrites kXterm{.charsetWithCursor = true};
  const struct {
    const char* name;
    ByteRewrites rewrites{};
    // Each string is one feed() call, so a sequence split over two strings tests what is carried
    // from one call to the next.
    std::vector<std::string> reads;
    const char* row1;
    // The high digit is the background and the low one the foreground, in the PC's colour order,
    // where blue is 1 and red 4. Bright white on blue is 0x1F; a later 37 leaves bold on, so B is
    // 0x1F too, and 22 brings C down to 0x17.
    std::vector<int> attributes{};  // consoleAttribute() of the first cells
  } cases[] = {
      {.name = "bright stays bold until SGR 22",
       .rewrites = kConsole,
       .reads = {"\x1b[97;44mA\x1b[37;44mB\x1b[22;37;44mC"},
       .row1 = "ABC",
       .attributes = {0x1F, 0x1F, 0x17}},
      {.name = "cut inside the SGR",
       .rewrites = kConsole,
       .reads = {"\x1b[9", "2mA\x1b", "[30mB"},
       .row1 = "AB",
       .attributes = {0x0A, 0x08}},
      {.name = "palette colour 97 is not bright white",
       .rewrites = kConsole,
       .reads = {"\x1b[38;5;97mA"},
       .row1 = "A",
       .attributes = {0x04}},  // 97 & 15, unbolded
      {.name = "line drawing ignored",
       .rewrites = kConsole,
       .reads = {"\x1b(", "0lqk"},
       .row1 = "lqk"},
      {.name = "the cursor restores G0",
       .rewrites = kXterm,
       .reads = {"\x1b(0\x1b[?1049h\x1b(B\x1b[?1049lq\x1b(Bq\x1b"
                 "7\x1b(0\x1b"
                 "8q"},
       .row1 = "\u2500qq"},
      {.name = "libvterm's own way", .reads = {"\x1b(0\x1b[?1049h\x1b(B\x1b[?1049lq"}, .row1 = "q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualTerminal t(3, 10);
    t.rewriteBytes(c.rewrites);
    for (const std::string& read : c.reads) t.feed(read);
    EXPECT_TRUE(t.rowText(1).starts_with(c.row1)) << t.rowText(1);
    for (std::size_t i = 0; i < c.attributes.size(); ++i) {
      EXPECT_EQ(consoleAttribute(t.cell(1, static_cast<int>(i) + 1)), c.attributes[i]) << i;
    }
  }
}

// The console draws its cursor in the cell's foreground: an erase in the
// terminal's default one hides it.
TEST(HarnessScreen, TheConsoleCursorShowsInTheCellsForeground) {
  const struct {
    const char* bytes;
    bool shows;
  } cases[] = {
      {"\x1b[0;47m\x1b[2J\x1b[H", false},
      {"\x1b[0;30;47m\x1b[2J\x1b[H", true},
      {"\x1b[0;30;47m\x1b[2J\x1b[H\x1b[?25l", false},
  };
  for (const auto& c : cases) {
    // Skips the leading ESC [ so that the trace starts with readable text.
    SCOPED_TRACE(c.bytes + 2);
    VirtualTerminal t(3, 10);
    t.rewriteBytes({.brightIsBold = true});
    t.feed(c.bytes);
    EXPECT_EQ(consoleCursorShows(t), c.shows);
  }
}

TEST(HarnessProcess, SendsTypedTextAndReportsTheExitStatus) {
  PtySession s(shell(R"(read x; printf 'got[%s]' "$x"; exit 3)"));
  // The line discipline turns the carriage return into the newline that ends `read`; the brackets
  // would show anything extra left in x.
  s.text("20\r");
  ASSERT_TRUE(s.waitForText("got[20]")) << s.dump();
  ExitResult result = s.waitExit();
  EXPECT_EQ(result.text(), "exit 3");
  EXPECT_GT(result.maxRssKb, 0);
}

TEST(HarnessProcess, TermiosComparisonNamesWhatTheProgramChanged) {
  struct Case {
    const char* script;
    const char* expectedDiff;
  };
  const std::vector<Case> cases = {
      {"true", ""},
      {"stty -echo -icanon min 0 time 5",
       "c_lflag -ICANON -ECHO; c_cc[VTIME] 0 -> 5; c_cc[VMIN] 1 -> 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PtySession s(shell(c.script));
    // The script must have ended before the settings are compared, or its stty might not have run
    // yet.
    ASSERT_EQ(s.waitExit().text(), "exit 0") << s.dump();
    EXPECT_EQ(termiosDiff(s.termiosBefore(), s.termiosNow()), c.expectedDiff);
  }
}

TEST(HarnessProcess, ResizeReachesTheProgram) {
  PtySession s(shell("stty size; read x; stty size; read y"));
  ASSERT_TRUE(s.waitForText("25 80")) << s.dump();
  // The shell is held in its first `read`, so the new size is in place before the second stty asks
  // for it.
  s.resize(30, 100);
  s.enter();
  ASSERT_TRUE(s.waitForText("30 100")) << s.dump();
  EXPECT_EQ(s.screen().rows(), 30);
  EXPECT_EQ(s.screen().cols(), 100);
}

TEST(HarnessProcess, HangUpEndsTheProgram) {
  // Reading a hung-up terminal returns at once, so only SIGHUP can end this loop.
  PtySession s(shell("echo ready; while :; do read x; done"));
  ASSERT_TRUE(s.waitForText("ready")) << s.dump();
  s.closeMaster();
  ExitResult result = s.waitExit();
  EXPECT_TRUE(result.signaled) << result.text();
  EXPECT_EQ(result.signal, SIGHUP) << result.text();
}

TEST(HarnessProcess, NotATerminalModeGivesNullInputAndPipedOutput) {
  PtySession::Options options = shell(
      "[ -t 0 ] && echo in-tty || echo in-not-tty; [ -t 1 ] && echo out-tty || echo out-not-tty;"
      " echo on-terminal >&2; read x || echo read-eof");
  options.stdinNotTty = true;
  PtySession s(options);
  ASSERT_EQ(s.waitExit().text(), "exit 0") << s.dump();
  // The last line appears because `read` meets end of file at once on the null input. The stderr
  // text is absent here, as it still goes to the terminal.
  EXPECT_EQ(s.pipeOutput(), "in-not-tty\nout-not-tty\nread-eof\n");
  EXPECT_EQ(s.screen().rowText(1), padded("on-terminal", 11));
}

TEST(HarnessProcess, ChildGetsItsEnvironmentDirectoryAndLimits) {
  // Declared outside the block so that the path can be checked after the directory's destructor
  // has run.
  std::string removedPath;
  {
    TempDir dir;
    removedPath = dir.path();
    PtySession::Options options = shell(
        "printf 123456 > INT_DATA; echo \"status $?\";"
        " echo \"vars $(env | cut -d= -f1 | sort | tr '\\n' ' ')\"; echo \"term ${TERM-unset}\"");
    options.cwd = dir.path();
    options.env = {{"KORVAT_PROBE", "yes"}};
    // ${TERM-unset} prints "unset" only when the variable is absent, not when it is empty.
    options.unsetEnv = {"TERM"};
    options.rlimits = {{RLIMIT_FSIZE, 4}};
    // Passing the size limit raises SIGXFSZ, which by default kills the shell. With it ignored the
    // write fails instead: 4 of the 6 bytes reach the file and printf returns 1.
    options.ignoredSignals = {SIGXFSZ};
    PtySession s(options);
    ASSERT_EQ(s.waitExit().text(), "exit 0") << s.dump();
    EXPECT_TRUE(s.screen().contains("status 1")) << s.dump();
    EXPECT_TRUE(s.screen().contains("vars HOME KORVAT_PROBE LANG PATH PWD ")) << s.dump();
    EXPECT_TRUE(s.screen().contains("term unset")) << s.dump();
    EXPECT_EQ(readFile(dir.file("INT_DATA")), "1234");
  }
  EXPECT_FALSE(std::filesystem::exists(removedPath));
}

TEST(HarnessProcess, DestructorLeavesNoChildAndNoDescriptor) {
  const int descriptorsBefore = openDescriptorCount();
  pid_t pid = -1;
  {
    PtySession s(shell("read x"));
    pid = s.pid();
    // Signal 0 delivers nothing and only tests that the process exists.
    ASSERT_EQ(::kill(pid, 0), 0);
  }
  errno = 0;
  // A zombie would still accept signal 0, so this failure shows that the child was reaped as well
  // as ended.
  EXPECT_EQ(::kill(pid, 0), -1) << "the child is still there, perhaps as a zombie";
  EXPECT_EQ(errno, ESRCH);
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST(HarnessProcess, StartFailureSaysWhy) {
  PtySession::Options options = shell("true");
  options.cwd = "/nonexistent-korvat-dir";
  // The directory change fails in starting the child, yet the reason must arrive here as an
  // exception from the constructor, naming the program, the step and the system's error text.
  try {
    PtySession s(options);
    FAIL() << "started in a directory that does not exist";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot start /bin/sh: chdir: No such file or directory");
  }
}

}  // namespace
}  // namespace korvat::e2e
