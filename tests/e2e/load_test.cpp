// korvat under a flood of input: a whole run pasted at once, more than a run,
// and a megabyte of noise pasted into one prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "support/interpolation_steps.h"
#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/output_controls.h"
#include "support/proc_usage.h"

namespace korvat::e2e {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kFlood{60000};
constexpr int kEntriesPerRun = 100;

constexpr const char* kRunWritten =
    "THE DATA FROM THIS SERIES OF INTERPOLATIONS WRITTEN TO [INT_DATA]";
constexpr std::size_t kFloodInPause = 4 << 20;
// How much a flood may add to the peak resident set, in KiB: the type-ahead's
// bound and the pages of code the run touches (with AddressSanitizer also its
// shadow and the freed memory it holds back; linked dynamically, the shared
// libraries' pages too, about 0.5 MiB more). An unbounded type-ahead takes
// 16 MiB for this flood.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostRssGrowthKb = 8192;
#elif !KORVAT_STATIC
constexpr long kMostRssGrowthKb = 2048;
#else
constexpr long kMostRssGrowthKb = 1024;
#endif

// Every key of a run: Input Data, then `entries` entries each with the key that
// ends its wait.
std::string runTyping(int entries) {
  std::string keys(keys::kEnter);
  for (int entry = 0; entry < entries; ++entry) {
    for (std::string_view answer : kExampleAnswers) {
      keys += answer;
      keys += '\r';
    }
    keys += 'x';
  }
  return keys;
}

bool runWrittenShown(const VirtualTerminal& t) { return t.contains(kRunWritten); }

TEST(KorvatFlood, AWholeRunPastedAtOnceLosesNoKey) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.send(runTyping(kEntriesPerRun));
  const std::string report = exampleReport(kEntriesPerRun);
  const std::string path = dir.file("INT_DATA");
  ASSERT_TRUE(s.waitFor(runWrittenShown, kFlood)) << s.dump();
  EXPECT_EQ(readFile(path), report);
  s.text(" ");
  EXPECT_TRUE(waitForMenu(s, 1)) << s.dump();
  EXPECT_EQ(foreignControls(s.rawOutput()), "");
}

// The 101st entry's keys end with the run: its Enter does not start a run that
// would empty the report, and the closing message waits for a key struck after it.
TEST(KorvatFlood, KeysPastTheHundredthEntryEndWithTheRun) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.send(runTyping(kEntriesPerRun + 1));
  const std::string report = exampleReport(kEntriesPerRun);
  const std::string path = dir.file("INT_DATA");
  ASSERT_TRUE(s.waitFor(runWrittenShown, kFlood)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(500), kLong));
  EXPECT_TRUE(runWrittenShown(s.screen())) << s.dump();
  s.text(" ");
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(500), kLong));
  EXPECT_TRUE(menuOpenOn(s.screen(), 1)) << s.dump();
  EXPECT_EQ(readFile(path), report);
}

// However much comes while the run's end stands, memory stays bounded: the
// type-ahead keeps its bound and drops the rest with one bell, and the menu
// the kept keys land in does nothing with them.
TEST(KorvatFlood, AFloodDuringThePauseLeavesMemoryBoundedWithOneBell) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  const ProcUsage before = ProcUsage::of(s.pid());
  s.send(runTyping(1) + "0\r" + std::string(kFloodInPause, 'x'));
  ASSERT_TRUE(waitForMenu(s, 1, kFlood)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(500), kFlood));
  EXPECT_TRUE(menuOpenOn(s.screen(), 1)) << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(1));
  EXPECT_EQ(std::count(s.rawOutput().begin(), s.rawOutput().end(), '\a'), 1);
  const ProcUsage after = ProcUsage::of(s.pid());
  ASSERT_TRUE(before.valid && after.valid);
  EXPECT_LE(after.peakRssKb - before.peakRssKb, kMostRssGrowthKb);
}

// Bytes of every kind but those that end the line or the program: control
// characters, stray and broken UTF-8, and the starts of sequences of every kind,
// without CR, LF and Ctrl+C, and with no SS3 (ESC O M is the keypad's Enter).
std::string noise(std::size_t size) {
  std::mt19937 random(20240229);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    auto b = static_cast<char>(byte(random));
    if (b == '\r' || b == '\n' || b == keys::ctrl('C')) continue;
    if (b == 'O' && !bytes.empty() && bytes.back() == '\x1b') b = '[';
    bytes.push_back(b);
  }
  return bytes;
}

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kNoiseSize = 1 << 20;
constexpr std::size_t kPasteChunk = 4096;

TEST(KorvatFlood, AMegabyteOfNoiseInAPromptLeavesItAnswering) {
  TempDir dir;
  KorvatSession s(dir);
  ASSERT_TRUE(waitForMenu(s, 1) && startRun(s)) << s.dump();

  const std::string bytes = noise(kNoiseSize);
  for (std::size_t at = 0; at < bytes.size(); at += kPasteChunk) {
    s.send(std::string_view(bytes).substr(at, kPasteChunk));
    ASSERT_TRUE(s.running()) << "at byte " << at << "\n" << s.dump();
  }
  // A line longer than the limit: whatever the noise left, it is full now. The
  // prompt's 23 characters and 255 typed ones fill three rows and 38 columns of
  // a fourth, so the prompt has scrolled up from row 24 to row 21.
  s.text(std::string(kMaxLine + 45, '7'));
  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) {
        return t.cursorPos() == ScreenPos{24, 39};
      },
      kFlood))
      << s.dump();
  ASSERT_TRUE(s.waitQuiet(milliseconds(500), kFlood));
  EXPECT_EQ(s.screen().find("ENTER LOWER DF NUMBER? "), (ScreenPos{21, 1})) << s.dump();
  EXPECT_EQ(s.screen().cursorPos(), (ScreenPos{24, 39})) << s.dump();

  s.esc();
  ASSERT_TRUE(s.waitFor(
      [](const VirtualTerminal& t) {
        return t.cursorPos() == ScreenPos{21, 24} &&
               t.rowText(21).substr(23) == std::string(57, ' ') &&
               t.rowText(24) == std::string(80, ' ');
      },
      kLong))
      << s.dump();
  s.text("0\r");
  ASSERT_TRUE(waitForMenu(s, 1, kRunStep)) << s.dump();
  EXPECT_EQ(readFile(dir.file("INT_DATA")), exampleReport(0));
  EXPECT_EQ(foreignControls(s.rawOutput()), "");
}

}  // namespace
}  // namespace korvat::e2e
