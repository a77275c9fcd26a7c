// How fast terminal input is turned into keys: typed text, key sequences, noise.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vt/key_decoder.h"

namespace {

constexpr std::size_t kInputSize = 64 * 1024;

std::string repeatedTo(std::string_view unit, std::size_t size) {
  std::string text;
  while (text.size() < size) text += unit;
  return text;
}

// What a paste of entries looks like: digits, points and Enter.
std::string printableText() {
  return repeatedTo("20\r30\r2.086\r2.042\r25\rHello, world ~!\r", kInputSize);
}

// Arrows, function and editing keys, in CSI and SS3 forms, some with modifiers.
std::string keySequences() {
  return repeatedTo(
      "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOP\x1bOQ\x1b[15~\x1b[24~\x1b[1;5A\x1b[1;2B\x1b[3~\x1b[5~"
      "\x1b[H\x1b[F\x1bOA\x1b[2;3~",
      kInputSize);
}

std::string randomBytes() {
  std::mt19937 generator(2026);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(kInputSize, '\0');
  for (char& b : bytes) b = static_cast<char>(byte(generator));
  return bytes;
}

// Input as reads of up to 4 KiB, as the terminal hands it over.
void decode(benchmark::State& state, const std::string& input) {
  constexpr std::size_t kRead = 4096;
  korvat::KeyDecoder decoder;
  std::vector<korvat::Key> keys;
  keys.reserve(kInputSize);
  korvat::Instant now{};
  std::size_t decoded = 0;
  for (auto _ : state) {
    keys.clear();
    const std::string_view all(input);
    for (std::size_t at = 0; at < all.size(); at += kRead) {
      decoder.feed(all.substr(at, kRead), now, keys);
    }
    // Time moves on, so a sequence cut at the end never stays held.
    now += korvat::kEscTimeout * 2;
    decoder.expire(now, keys);
    benchmark::DoNotOptimize(keys.data());
    decoded += keys.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.size()));
  state.counters["keys"] =
      benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
}

void BM_DecodePrintable(benchmark::State& state) { decode(state, printableText()); }
BENCHMARK(BM_DecodePrintable);

void BM_DecodeKeySequences(benchmark::State& state) { decode(state, keySequences()); }
BENCHMARK(BM_DecodeKeySequences);

void BM_DecodeRandomBytes(benchmark::State& state) { decode(state, randomBytes()); }
BENCHMARK(BM_DecodeRandomBytes);

}  // namespace
