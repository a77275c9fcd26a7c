#pragma once
// Byte streams held in memory, for tests: the input given in pieces, with a
// failure a test can arrange; the output collected.

#include <cstddef>
#include <deque>
#include <string>

#include "platform/byte_streams.h"

namespace korvat {

class StringSink : public ByteSink {
 public:
  std::string text;
  bool refuse = false;
  int writes = 0;

  bool write(std::string_view bytes) override {
    ++writes;
    if (refuse) return false;
    text.append(bytes);
    return true;
  }
};

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string text = {}) { pieces.push_back(std::move(text)); }

  // Each read hands over one piece; then the end, or this failure.
  std::deque<std::string> pieces;
  std::string failWith;
  int reads = 0;

  ReadOutcome read(std::string& to) override;
  ReadOutcome readReady(std::string& to) override { return read(to); }
  std::string failure() const override { return failWith; }
};

}  // namespace korvat
