// What stands as the terminal's entry cannot stop the program: a corrupt
// entry or a FIFO in $TERMINFO, read at the start and again when the terminal
// is taken back from a shell; the menu comes as on a plain start, and
// SIGTERM ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

constexpr const char* kPrompt = "sh-in-korvat> ";

enum class Standing { kCorrupt, kFifo };

struct EntryCase {
  const char* name;
  Standing what;
  bool throughAShell;  // read again when the shell ends
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

// This machine's entry for xterm-256color, with its string count raised by
// ten: the sections no longer fit the file.
std::optional<std::string> corruptEntry() {
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::optional<std::string> entry = readFile(std::string(folder) + "/x/xterm-256color");
    if (!entry || entry->size() < 12) continue;
    const int strings =
        static_cast<unsigned char>((*entry)[8]) | static_cast<unsigned char>((*entry)[9]) << 8;
    (*entry)[8] = static_cast<char>((strings + 10) & 0xFF);
    (*entry)[9] = static_cast<char>((strings + 10) >> 8);
    return entry;
  }
  return std::nullopt;
}

class KorvatTerminfoEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(KorvatTerminfoEntry, TheMenuComesAndSigtermEndsIt) {
  const EntryCase& c = GetParam();
  TempDir dir;
  const std::string folder = dir.file("terminfo/x");
  std::filesystem::create_directories(folder);
  const std::string entry = folder + "/xterm-256color";
  if (c.what == Standing::kFifo) {
    ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0);
  } else {
    const std::optional<std::string> bytes = corruptEntry();
    ASSERT_TRUE(bytes.has_value()) << "no entry for xterm-256color on this machine";
    writeFile(entry, *bytes);
  }
  KorvatSession s(dir, {{"TERMINFO", dir.file("terminfo")}, {"PS1", kPrompt}});
  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  EXPECT_EQ(menuScreenFaults(s.screen(), 1), "") << s.dump();
  int item = 1;
  if (c.throughAShell) {
    s.choose(1, 2);
    ASSERT_TRUE(s.waitForText(kPrompt, kLong)) << s.dump();
    s.text("exit\r");
    item = 2;
    ASSERT_TRUE(s.waitForMenu(item)) << s.dump();
    EXPECT_EQ(menuScreenFaults(s.screen(), item), "") << s.dump();
  }
  s.kill(SIGTERM);
  EXPECT_EQ(s.waitExit(kLong).text(), "exit 143") << s.dump();
  EXPECT_EQ(leftBehind(s), "") << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Entries, KorvatTerminfoEntry,
                         testing::Values(EntryCase{"CorruptAtStart", Standing::kCorrupt, false},
                                         EntryCase{"CorruptAfterAShell", Standing::kCorrupt, true},
                                         EntryCase{"FifoAtStart", Standing::kFifo, false},
                                         EntryCase{"FifoAfterAShell", Standing::kFifo, true}),
                         [](const testing::TestParamInfo<EntryCase>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace korvat::e2e
