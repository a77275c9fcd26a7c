#pragma once
// One row of a plain table test: an input and what the code makes of it. A
// failing row is named by its input, so such a table needs no name column.

#include <gtest/gtest.h>

namespace korvat::testing {

template <class In, class Out>
struct TestCase {
  In input;
  Out expected;
};

// compute(input) == expected for every row.
template <class Rows, class Compute>
void expectEachRow(const Rows& rows, const Compute& compute) {
  for (const auto& row : rows) {
    EXPECT_EQ(compute(row.input), row.expected)
        << "for the input " << ::testing::PrintToString(row.input);
  }
}

}  // namespace korvat::testing
