// Which locale names mean a UTF-8 terminal.
#include "platform/posix/locale_codeset.h"

#include <gtest/gtest.h>

namespace korvat {
namespace {

TEST(LocaleCodeset, OnlyTheUtf8CodesetCounts) {
  // The rows accept utf8 after the dot, or as the whole name where there is no dot, ignoring case,
  // hyphen, underscore and an @ suffix; UTF-16 fails despite its prefix.
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", true},          {"en_US.utf8", true},
      {"de_DE.UTF-8@euro", true}, {"UTF-8", true},
      {"fi_FI.Utf_8", true},      {"C", false},
      {"POSIX", false},           {"", false},
      {"en_US", false},           {"de_DE.ISO-8859-1", false},
      {"ja_JP.eucJP", false},     {"en_US.UTF-16", false},
      {"ru_RU.KOI8-R", false},    {"utf8@C", true},
  };
  // EXPECT lets the remaining names run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(namesUtf8(c.name), c.utf8) << c.name;
}

}  // namespace
}  // namespace korvat
