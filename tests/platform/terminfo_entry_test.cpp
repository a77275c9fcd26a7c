// The entry found where the environment and the system's folders say, read
// from this machine's database (ncurses-base ships xterm and linux) and from
// folder trees the tests make, with things standing as the entry that are no
// entry and must not hold the program.
#include "platform/posix/terminfo_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix_test_support.h"
#include "support/compiled_entry.h"

namespace korvat {
namespace {

namespace fs = std::filesystem;
using posix_test::ScopedEnv;
using posix_test::TempDir;
using testing::spelt;

// The two names differ where it matters: xterm has an alternate screen and linux has none, so a
// reader that answered the same for every entry would fail one half of this test.
TEST(TerminfoEntry, ReadsTheFewCapabilitiesOrNothing) {
  // An empty optional makes ScopedEnv unset the variable, and its destructor puts the old value
  // back. A folder named in the caller's environment therefore cannot supply the entries checked
  // here.
  const ScopedEnv noTerminfo("TERMINFO", std::nullopt);
  const ScopedEnv noDirs("TERMINFO_DIRS", std::nullopt);
  const std::optional<TerminfoCapabilities> xterm = readTerminfo("xterm");
  ASSERT_TRUE(xterm.has_value());
  EXPECT_TRUE(xterm->backColourErase);
  EXPECT_TRUE(xterm->scrollRegion);
  EXPECT_TRUE(xterm->alternateScreen);
  EXPECT_EQ(xterm->colours, 8);

  const std::optional<TerminfoCapabilities> console = readTerminfo("linux");
  ASSERT_TRUE(console.has_value());
  EXPECT_TRUE(console->backColourErase);
  EXPECT_FALSE(console->alternateScreen);

  EXPECT_FALSE(readTerminfo("korvat-no-such-terminal").has_value());
  EXPECT_FALSE(readTerminfo("").has_value());
  // Read again after a miss: nothing of the last entry is left in the way.
  EXPECT_EQ(readTerminfo("xterm")->colours, 8);
}

// The parser is no stricter than the compiler that made this machine's entries.
TEST(TerminfoEntry, EveryEntryOnThisMachineIsRead) {
  const ScopedEnv noTerminfo("TERMINFO", std::nullopt);
  const ScopedEnv noDirs("TERMINFO_DIRS", std::nullopt);
  // With HOME gone as well, no entry under ~/.terminfo can stand in for the system's entry of the
  // same name.
  const ScopedEnv noHome("HOME", std::nullopt);
  int seen = 0;
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    // The error_code overload gives an end iterator for a folder that cannot be opened, so a
    // machine lacking one of the three skips it instead of throwing.
    std::error_code absent;
    for (const fs::directory_entry& letter : fs::directory_iterator(folder, absent)) {
      if (!letter.is_directory()) continue;  // a README beside them
      for (const fs::directory_entry& file : fs::directory_iterator(letter)) {
        ++seen;
        // Only the file name is passed, so readTerminfo has to find the entry by its own search. A
        // name present in two of the folders is looked up twice.
        EXPECT_TRUE(readTerminfo(file.path().filename()).has_value()) << file.path();
      }
    }
  }
  // Without this the test would pass on a machine where none of the folders exists or all are
  // empty.
  EXPECT_GT(seen, 0);
}

// The largest entry read.
constexpr std::size_t kLimit = std::size_t{64} * 1024;

// What place() leaves at the entry's path. Only kEntry is meant to be read; the cases below expect
// each of the others to be passed over.
enum class Standing { kEntry, kCorrupt, kOversized, kDirectory, kFifo, kDevice };

// The defaults let a case name only what matters to it: {.path = "a/k/korvat-test", .colours = 11}
// is a good entry.
struct Placed {
  std::string path;  // under the test's folder
  Standing what = Standing::kEntry;
  int colours = 0;  // told apart by their colours
};

// The entry the tests place: xterm-like, with `colours`.
std::vector<std::uint8_t> entryBytes(int colours) {
  testing::CompiledEntry entry = testing::xtermLikeEntry();
  entry.numbers[testing::kColorsNumber] = colours;
  return entry.bytes();
}

// A failed ASSERT here returns from place() alone; the calling test records the failure and
// carries on.
void place(const std::string& root, const Placed& p) {
  const fs::path path = root + "/" + p.path;
  fs::create_directories(path.parent_path());
  std::vector<std::uint8_t> bytes = entryBytes(p.colours);
  switch (p.what) {
    case Standing::kDirectory:
      fs::create_directory(path);
      return;
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a reader that simply opened it would hang the test.
    case Standing::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
      return;
    // /dev/zero never reaches an end, so reading until end of file would not finish. The link also
    // means the kind of file has to be judged by its target.
    case Standing::kDevice:
      fs::create_symlink("/dev/zero", path);
      return;
    case Standing::kCorrupt:
      // The count is overwritten after the bytes are laid out, and nothing else in the entry
      // changes to match it.
      testing::setField(bytes, testing::kStringCountField, 423);
      break;
    // Whole, with what could be an extended section, but beyond 64 KiB.
    case Standing::kOversized:
      // The added bytes are zeros, and 65537 is one more than the limit, the smallest size that
      // has to be refused.
      bytes.resize(kLimit + 1);
      break;
    case Standing::kEntry:
      break;
  }
  posix_test::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// "$ROOT" in a variable's value is the test's folder.
std::optional<std::string> rooted(const std::optional<std::string>& value,
                                  const std::string& root) {
  // Unset and empty stay distinct: no value makes ScopedEnv unset the variable, while "" is set as
  // an empty string.
  if (!value) return std::nullopt;
  std::string text = *value;
  // Each pass replaces the first "$ROOT" left, so with root /tmp/r the value "$ROOT/b:$ROOT/c"
  // becomes "/tmp/r/b:/tmp/r/c". The loop ends only because the folder's own path does not contain
  // "$ROOT".
  for (std::size_t at; (at = text.find("$ROOT")) != std::string::npos;) text.replace(at, 5, root);
  return text;
}

// The text spelt() gives for an entry from entryBytes(). As only the number varies, it tells which
// of the placed files was read.
std::string withColours(int colours) {
  return "bce csr smcup/rmcup colors#" + std::to_string(colours);
}

TEST(TerminfoEntry, SearchesTheFoldersInOrderAndReadsOnlyWholeFiles) {
  // Variables a case leaves out are unset, not inherited. The hex folder 6b is the character code
  // of 'k'. For the climbing name, joining folder, first character and name would give
  // a/./../outside, which is the placed file "outside" with 11 colours, so a reader that followed
  // it would not answer "none".
  const struct {
    const char* name;
    std::vector<Placed> files;
    std::optional<std::string> terminfo = {}, home = {}, dirs = {};
    std::string term = "korvat-test";
    std::string want;
  } cases[] = {
      {.name = "$TERMINFO, letter folder",
       .files = {{.path = "a/k/korvat-test", .colours = 11}},
       .terminfo = "$ROOT/a",
       .want = withColours(11)},
      {.name = "$TERMINFO, hex folder",
       .files = {{.path = "a/6b/korvat-test", .colours = 12}},
       .terminfo = "$ROOT/a",
       .want = withColours(12)},
      {.name = "the letter before the hex",
       .files = {{.path = "a/6b/korvat-test", .colours = 12},
                 {.path = "a/k/korvat-test", .colours = 11}},
       .terminfo = "$ROOT/a",
       .want = withColours(11)},
      {.name = "$TERMINFO before ~/.terminfo",
       .files = {{.path = "h/.terminfo/k/korvat-test", .colours = 13},
                 {.path = "a/k/korvat-test", .colours = 11}},
       .terminfo = "$ROOT/a",
       .home = "$ROOT/h",
       .want = withColours(11)},
      {.name = "~/.terminfo before $TERMINFO_DIRS",
       .files = {{.path = "h/.terminfo/6b/korvat-test", .colours = 13},
                 {.path = "b/k/korvat-test", .colours = 14}},
       .home = "$ROOT/h",
       .dirs = "$ROOT/b",
       .want = withColours(13)},
      {.name = "$TERMINFO_DIRS in its order",
       .files = {{.path = "c/k/korvat-test", .colours = 15},
                 {.path = "b/k/korvat-test", .colours = 14}},
       .dirs = "$ROOT/nothing:$ROOT/b:$ROOT/c",
       .want = withColours(14)},
      {.name = "an empty folder in $TERMINFO_DIRS is the system's",
       .files = {{.path = "b/x/xterm", .colours = 14}},
       .dirs = ":$ROOT/b",
       .term = "xterm",
       .want = withColours(8)},
      {.name = "the system's after $TERMINFO_DIRS",
       .files = {{.path = "b/x/xterm", .colours = 14}},
       .dirs = "$ROOT/b:",
       .term = "xterm",
       .want = withColours(14)},
      {.name = "an empty $TERMINFO is no folder",
       .files = {{.path = "k/korvat-test", .colours = 11}},
       .terminfo = "",
       .want = "none"},
      {.name = "a corrupt entry: the search goes on",
       .files = {{.path = "a/k/korvat-test", .what = Standing::kCorrupt},
                 {.path = "b/6b/korvat-test", .colours = 14}},
       .terminfo = "$ROOT/a",
       .dirs = "$ROOT/b",
       .want = withColours(14)},
      {.name = "a corrupt entry alone",
       .files = {{.path = "a/k/korvat-test", .what = Standing::kCorrupt}},
       .terminfo = "$ROOT/a",
       .want = "none"},
      {.name = "a folder as the entry",
       .files = {{.path = "a/k/korvat-test", .what = Standing::kDirectory}},
       .terminfo = "$ROOT/a",
       .want = "none"},
      {.name = "a FIFO as the entry",
       .files = {{.path = "a/k/korvat-test", .what = Standing::kFifo}},
       .terminfo = "$ROOT/a",
       .want = "none"},
      {.name = "a device as the entry",
       .files = {{.path = "a/k/korvat-test", .what = Standing::kDevice}},
       .terminfo = "$ROOT/a",
       .want = "none"},
      {.name = "an entry beyond 64 KiB",
       .files = {{.path = "a/k/korvat-test", .what = Standing::kOversized, .colours = 11}},
       .terminfo = "$ROOT/a",
       .want = "none"},
      {.name = "a name that climbs out of the folder",
       .files = {{.path = "outside", .colours = 11}, {.path = "a/k/korvat-test", .colours = 12}},
       .terminfo = "$ROOT/a",
       .term = "../outside",
       .want = "none"},
      {.name = "a name that is the folder above",
       .files = {{.path = "a/k/korvat-test", .colours = 12}},
       .terminfo = "$ROOT/a/k/korvat-test",
       .term = "..",
       .want = "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    for (const Placed& file : c.files) place(root.path(), file);
    // All three variables are set or unset in every case, so neither the caller's environment nor
    // the previous case can decide the search. They are declared after root and so are restored
    // before the folder is removed.
    const ScopedEnv terminfo("TERMINFO", rooted(c.terminfo, root.path()));
    const ScopedEnv home("HOME", rooted(c.home, root.path()));
    const ScopedEnv dirs("TERMINFO_DIRS", rooted(c.dirs, root.path()));
    EXPECT_EQ(spelt(readTerminfo(c.term)), c.want);
  }
}

// At the limit it is still read: the size is what refuses the larger one.
TEST(TerminfoEntry, AnEntryOfExactly64KiBIsRead) {
  TempDir root;
  std::vector<std::uint8_t> bytes = entryBytes(11);
  // Zeros pad the entry to 65536 bytes. The oversized case has the same content and one byte more,
  // so the size alone separates the two results.
  bytes.resize(kLimit);
  // $TERMINFO is the test's folder itself here, so the letter folder stands directly below it.
  fs::create_directories(root / "k");
  posix_test::writeFile(root / "k/korvat-test", std::string(bytes.begin(), bytes.end()));
  const ScopedEnv terminfo("TERMINFO", root.path());
  EXPECT_EQ(spelt(readTerminfo("korvat-test")), withColours(11));
}

}  // namespace
}  // namespace korvat
