// korvat --batch against hostile streams and files: closed, a directory, the
// report itself, an endless line, a reader gone, a report held by another run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/interpolation_steps.h"
#include "support/piped_run.h"
#include "support/temp_dir.h"

namespace korvat::e2e {
namespace {

// Runs the korvat binary against broken input, output and report files, then checks its exit
// status, its words on standard error and what INT_DATA holds afterwards. Faults a shell command
// can set up are rows of a table driven by one parameterised test; a pipe without a reader and a
// held lock need descriptors of the test's own, so they have separate tests. Each run gets a fresh
// directory, so INT_DATA there comes from the test or from the program. These five answers make
// one report entry.
const std::string kTypical = "20\n30\n2.086\n2.042\n25\n";
const std::string kOneEntry = std::string(kReportHeader) + std::string(kExampleLine) + "\r\n";

struct FaultCase {
  const char* name;
  // Each command starts the program with exec, so the status the test sees is the program's own.
  std::string shell;    // run by sh -c with $0 the program, in a directory with answers.txt
  std::string intData;  // INT_DATA before the run ("": none)
  int status;
  std::string err;
  std::string intDataAfter;  // "": none
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The report's lines that fit in `bytes`.
std::string wholeLinesWithin(std::size_t bytes) {
  std::string lines(kReportHeader);
  // An entry's length, line end included, is kOneEntry less the header. For a header of H bytes
  // and entries of L, 512 bytes hold (512 - H) / L entries, rounded down; one ending exactly on
  // the limit still counts.
  while (lines.size() + kOneEntry.size() - kReportHeader.size() <= bytes)
    lines += kOneEntry.substr(kReportHeader.size());
  return lines;
}

std::vector<FaultCase> faultCases() {
  // Not report text, so a header or an entry written over it shows in the comparison.
  const std::string before = "kept\r\n";
  return {
      {.name = "StandardInputClosed",
       .shell = "exec \"$0\" -b <&-",
       .intData = before,
       .status = 1,
       .err = "korvat: cannot read standard input: Bad file descriptor\n",
       .intDataAfter = before},
      {.name = "StandardInputADirectory",
       .shell = "exec \"$0\" -b - < .",
       .intData = before,
       .status = 1,
       .err = "korvat: cannot read standard input: Is a directory\n",
       .intDataAfter = before},
      {.name = "StandardOutputIsTheReport",
       .shell = "exec \"$0\" -b answers.txt >> INT_DATA",
       .intData = before,
       .status = 2,
       .err = "korvat: cannot write the results to standard output: it is the report file "
              "INT_DATA, left as it is\n",
       .intDataAfter = before},
      {.name = "FileIsTheReport",
       .shell = "cp answers.txt INT_DATA && exec \"$0\" -b INT_DATA",
       .intData = "",
       .status = 2,
       .err = "korvat: cannot read 'INT_DATA': it is the report file INT_DATA, left as it is\n",
       .intDataAfter = kTypical},
      {.name = "FileLinkedToTheReport",
       .shell = "ln -s INT_DATA answers && exec \"$0\" -b answers",
       .intData = before,
       .status = 2,
       .err = "korvat: cannot read 'answers': it is the report file INT_DATA, left as it is\n",
       .intDataAfter = before},
      {.name = "StandardInputIsTheReport",
       .shell = "exec \"$0\" -b < INT_DATA",
       .intData = kTypical,
       .status = 2,
       .err = "korvat: cannot read standard input: it is the report file INT_DATA, left as it "
              "is\n",
       .intDataAfter = kTypical},
      {.name = "EndlessLine",
       .shell = "exec \"$0\" -b /dev/zero",
       .intData = "",
       .status = 1,
       .err = "korvat: line 1: longer than 255 characters; the run ends there\n",
       .intDataAfter = std::string(kReportHeader)},
      {.name = "LongLineAfterAnEntry",
       .shell = "{ cat answers.txt; head -c 100000 /dev/zero 2>/dev/null; } | exec \"$0\" -b",
       .intData = "",
       .status = 1,
       .err = "korvat: line 6: longer than 255 characters; the run ends there\n",
       .intDataAfter = kOneEntry},
      {.name = "ReportIsASymbolicLink",
       .shell = "ln -s elsewhere INT_DATA && exec \"$0\" -b answers.txt",
       .intData = "",
       .status = 75,
       .err = "Error 75  at pgm-ctr: 1010 \nkorvat: INT_DATA is a symbolic link\n",
       .intDataAfter = ""},
      // A name that would split the message and colour the terminal.
      {.name = "FileNameWithControlBytes",
       .shell = "exec \"$0\" -b \"$(printf 'x\\ny\\033[31mRED')\"",
       .intData = "",
       .status = 1,
       .err = "korvat: cannot read 'x\\ny\\033[31mRED': No such file or directory\n",
       .intDataAfter = ""},
      // sh's ulimit -f counts 512-byte blocks.
      {.name = "FileSizeLimit",
       .shell = "for i in $(seq 60); do cat answers.txt; done > many && ulimit -f 1 && "
                "exec \"$0\" -b many",
       .intData = "",
       .status = 61,
       .err = "Error 61  at pgm-ctr: 1140 \n",
       .intDataAfter = wholeLinesWithin(512)},
      {.name = "FileAfterDoubleDash",
       .shell = "mv -- answers.txt -answers.txt && exec \"$0\" -b -- -answers.txt",
       .intData = "",
       .status = 0,
       .err = "",
       .intDataAfter = kOneEntry},
  };
}

class KorvatBatchFault : public testing::TestWithParam<FaultCase> {};

TEST_P(KorvatBatchFault, IsRefusedWithTheReportWhole) {
  const FaultCase& c = GetParam();
  TempDir dir;
  writeFile(dir.file("answers.txt"), kTypical);
  if (!c.intData.empty()) writeFile(dir.file("INT_DATA"), c.intData);
  PipedRun run;
  // sh -c takes the first argument after the command string as $0, which is how the program's path
  // reaches the command without quoting.
  run.argv = {"/bin/sh", "-c", c.shell, KORVAT_BINARY};
  run.cwd = dir.path();
  const PipedResult r = runPiped(run);
  EXPECT_EQ(r.exit.text(), "exit " + std::to_string(c.status));
  // The whole text is compared, so a complaint from sh itself would fail the case too.
  EXPECT_EQ(r.err, c.err);
  if (c.intDataAfter.empty()) {
    // No value means no file could be read. For the symbolic link this also shows that nothing was
    // made through it at its target.
    EXPECT_FALSE(readFile(dir.file("INT_DATA")));
  } else {
    EXPECT_EQ(readFile(dir.file("INT_DATA")), c.intDataAfter);
  }
}

// The row's name becomes the end of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Streams, KorvatBatchFault, testing::ValuesIn(faultCases()),
                         [](const testing::TestParamInfo<FaultCase>& faultCase) {
                           return std::string(faultCase.param.name);
                         });

// Standard output a pipe whose reader is gone before the first line.
TEST(KorvatBatchBrokenPipe, FinishesTheReportAndSaysTheResultsAreLost) {
  TempDir dir;
  std::string answers;
  for (int i = 0; i < 100; ++i) answers += kTypical;
  writeFile(dir.file("answers.txt"), answers);
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  // The reader goes before the program starts, so its first write to the pipe already fails and
  // the outcome does not depend on timing.
  close(fds[0]);
  const std::string errFile = dir.file("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 does not carry close-on-exec, so standard output survives the exec while
  // both original descriptors do not.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added: standard error is opened first, then the
  // directory changes, and INT_DATA and answers.txt are looked up there.
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  // argv takes pointers to writable characters, so the arguments live in strings that must outlast
  // the spawn.
  std::string binary = KORVAT_BINARY;
  std::string batch = "-b";
  std::string file = "answers.txt";
  char* argv[] = {binary.data(), batch.data(), file.data(), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number itself rather than setting errno, so 0 is the one good
  // result.
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends a process; the
  // program has to outlive it to finish the report.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(errFile), "korvat: cannot write the results to standard output\n");
  // All 100 entries are in the report although the status is 1: losing standard output does not
  // cut the run short.
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(100));
}

// Another run holds INT_DATA's lock: the error report, and why in words.
TEST(KorvatBatchReportHeld, SaysAnotherRunIsWritingIt) {
  TempDir dir;
  writeFile(dir.file("INT_DATA"), "another run's\r\n");
  // An exclusive flock needs no write access, and close-on-exec keeps this descriptor out of the
  // program under test.
  const int held = open(dir.file("INT_DATA").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  PipedRun run;
  run.argv = {KORVAT_BINARY, "--batch"};
  run.cwd = dir.path();
  run.input = kTypical;
  const PipedResult r = runPiped(run);
  // Closing the descriptor drops the lock, so it must wait until the run has ended.
  close(held);
  EXPECT_EQ(r.exit.text(), "exit 75");
  EXPECT_EQ(r.err, "Error 75  at pgm-ctr: 1010 \n"
                   "korvat: another run is writing INT_DATA; try again when it has ended\n");
  EXPECT_EQ(readFile(dir.file("INT_DATA")), "another run's\r\n");
}

}  // namespace
}  // namespace korvat::e2e
