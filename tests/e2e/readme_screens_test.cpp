// The README's screens are what the program draws: each block marked
// "<!-- screen: NAME rows A-B -->" must match those rows of a real terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/interpolation_steps.h"
#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

// One marked block: screen rows first to last, both included and counted from 1, with rows[0]
// holding row first.
struct ReadmeScreen {
  int first = 0, last = 0;
  std::vector<std::string> rows;
};

// A marker opens an entry, the next fence starts its rows and the fence after that ends them and
// clears open, so code blocks without a marker are passed over.
std::map<std::string, ReadmeScreen> readmeScreens() {
  std::ifstream in(KORVAT_README);
  std::map<std::string, ReadmeScreen> screens;
  std::string line;
  ReadmeScreen* open = nullptr;
  bool inBlock = false;
  while (std::getline(in, line)) {
    char marker[64] = {};
    int first = 0;
    int last = 0;
    // The width 63 leaves room in marker for the terminating null.
    if (std::sscanf(line.c_str(), "<!-- screen: %63s rows %d-%d -->", marker, &first, &last) == 3) {
      // The pointer stays good while further screens are added, since a map does not move its
      // elements. A repeated name starts its entry afresh.
      open = &screens[marker];
      *open = {first, last, {}};
    } else if (open != nullptr && !inBlock && line.starts_with("```")) {
      inBlock = true;
    } else if (open != nullptr && inBlock && line.starts_with("```")) {
      inBlock = false;
      open = nullptr;
    } else if (open != nullptr && inBlock) {
      open->rows.push_back(line);
    }
  }
  return screens;
}

// On a row of blanks the search gives npos, and adding 1 wraps it to 0, so the whole row is
// erased.
std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

void expectScreen(const ReadmeScreen& readme, const VirtualTerminal& screen) {
  // Rows 7 to 14 need 8 lines; a different count stops here, before the loop could index past the
  // end.
  ASSERT_EQ(readme.rows.size(), static_cast<std::size_t>(readme.last - readme.first + 1));
  for (int r = readme.first; r <= readme.last; ++r)
    EXPECT_EQ(trimmed(screen.rowText(r)), readme.rows[static_cast<std::size_t>(r - readme.first)])
        << "row " << r << "\n"
        << screen.dump();
}

TEST(ReadmeScreens, AreWhatTheProgramDraws) {
  const std::map<std::string, ReadmeScreen> screens = readmeScreens();
  ASSERT_EQ(screens.size(), 4u) << "README screens: title, menu, result, checked";
  TempDir dir;
  KorvatSession s(dir);

  ASSERT_TRUE(s.waitFor([](const VirtualTerminal& t) { return t.contains("Version 1.0"); }, kLong));
  // The awaited text can appear before the rest of the screen, so the comparison waits until
  // output has paused.
  ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(200), kLong));
  expectScreen(screens.at("title"), s.screen());

  ASSERT_TRUE(s.waitForMenu(1)) << s.dump();
  expectScreen(screens.at("menu"), s.screen());

  s.enter();
  ASSERT_TRUE(s.waitForText("ENTER LOWER DF NUMBER?", kLong)) << s.dump();
  // All answers are typed ahead: DF 20 and 30, T values 2.086 and 2.042, then DF 25, halfway,
  // where the T value halfway is 2.064.
  s.text("20\r30\r2.086\r2.042\r25\r");
  ASSERT_TRUE(s.waitForText("STRIKE ANY KEY TO CONTINUE...", kLong)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(200), kLong));
  expectScreen(screens.at("result"), s.screen());
}

TEST(ReadmeScreens, CheckedEntryIsWhatTheProgramDraws) {
  // Taken as a copy, because the map is a temporary that is gone after this statement.
  const ReadmeScreen checked = readmeScreens().at("checked");
  TempDir dir;
  PtySession::Options options = KorvatSession::options(dir);
  options.argv.emplace_back("--check");
  PtySession s(options);
  ASSERT_TRUE(waitForMenu(s, 1)) << s.dump();
  s.enter();
  ASSERT_TRUE(s.waitForText("ENTER LOWER DF NUMBER?", kLong)) << s.dump();
  s.text("20\r30\r2.086\r2.042\r25\r");
  ASSERT_TRUE(s.waitForText("EXACT T", kLong)) << s.dump();
  ASSERT_TRUE(s.waitQuiet(std::chrono::milliseconds(200), kLong));
  expectScreen(checked, s.screen());
}

}  // namespace
}  // namespace korvat::e2e
