#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvat::e2e {

using SteadyTime = std::chrono::steady_clock::time_point;

// One read() from the terminal: about one write() of the program, when the reader
// keeps up.
struct OutputChunk {
  SteadyTime at;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// A point in the output, so a test or a benchmark can measure what came after it.
struct OutputMark {
  SteadyTime at;
  std::size_t bytes = 0;
  std::size_t chunks = 0;
};

// Every byte the program wrote to its terminal, in order, with when it arrived.
class OutputLog {
 public:
  void append(std::string_view bytes, SteadyTime at);

  const std::string& raw() const { return raw_; }
  const std::vector<OutputChunk>& chunks() const { return chunks_; }
  std::size_t totalBytes() const { return raw_.size(); }

  OutputMark mark() const;
  std::string_view since(const OutputMark& mark) const;
  std::size_t bytesSince(const OutputMark& mark) const;
  std::size_t chunksSince(const OutputMark& mark) const;
  // From the mark to the arrival of the last chunk after it; zero when none came.
  std::chrono::nanoseconds lastByteAfter(const OutputMark& mark) const;

 private:
  std::string raw_;
  std::vector<OutputChunk> chunks_;
};

}  // namespace korvat::e2e
