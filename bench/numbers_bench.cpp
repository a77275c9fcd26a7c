// Reading typed numbers and laying out result lines.

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "console/print_using.h"
#include "console/read_number.h"

namespace {

void BM_ReadTypedNumber(benchmark::State& state) {
  constexpr std::array<std::string_view, 6> kLines = {"25",   "2.086",  "-1.5E3",
                                                      "  30", "&HFFFF", "123456789012345678"};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvat::readTypedNumber(kLines[next]));
    // The index wraps at six, so each line is read equally often to within one, and the reported
    // time is a mean over the mix.
    next = (next + 1) % kLines.size();
  }
}
BENCHMARK(BM_ReadTypedNumber);

void BM_PrintUsing(benchmark::State& state) {
  // Two floats a row, one for each field of the picture. 12345.5 has five digits before its point,
  // one more than the first field has places for.
  constexpr std::array<std::array<float, 2>, 4> kEntries = {
      {{25.0f, 2.064000129699707f}, {40.0f, 1.998f}, {12345.5f, 3.0f}, {0.1f, -1.5f}}};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvat::printUsing("####.###   #####.###", kEntries[next]));
    next = (next + 1) % kEntries.size();
  }
}
BENCHMARK(BM_PrintUsing);

}  // namespace
