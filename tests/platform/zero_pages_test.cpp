// A table on pages of its own: zero until written, each one its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/zero_pages.h"

namespace korvat {
namespace {

TEST(ZeroPages, ReadsAsZeroAndKeepsWhatIsWrittenApartFromAnother) {
  ZeroPages<std::int16_t, 8001> first;
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](std::int16_t v) { return v == 0; }));
  first[0] = 7;
  first[8000] = -1;
  ZeroPages<std::int16_t, 8001> second;
  EXPECT_TRUE(std::all_of(second.begin(), second.end(), [](std::int16_t v) { return v == 0; }));
  EXPECT_EQ(first[0], 7);
  EXPECT_EQ(first[8000], -1);
  EXPECT_EQ(first.end() - first.begin(), 8001);
}

}  // namespace
}  // namespace korvat
