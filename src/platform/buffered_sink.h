#pragma once
// A sink that gathers what is written and hands it on in large writes: one
// write for a batch run's results instead of one a line.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"

namespace korvat {

class BufferedSink : public ByteSink {
 public:
  explicit BufferedSink(ByteSink& to, std::size_t capacity = 16384)
      : to_(to), capacity_(capacity) {}

  // Kept until the buffer is full or flush(); false once the stream has
  // refused, after which nothing more goes to it.
  bool write(std::string_view bytes) override;
  // `line` and an LF, never handed on apart.
  bool writeLine(std::string_view line);
  // Hands on what is kept; false when the stream refuses (now or before).
  bool flush();

 private:
  ByteSink& to_;
  std::size_t capacity_;
  std::string kept_;
  bool refused_ = false;
};

// Writes to `to` only after `first` has handed on what it keeps, so that two
// streams that meet (2>&1) keep the order in which things were said.
class AfterFlushing : public ByteSink {
 public:
  AfterFlushing(ByteSink& to, BufferedSink& first) : to_(to), first_(first) {}
  bool write(std::string_view bytes) override {
    first_.flush();
    return to_.write(bytes);
  }

 private:
  ByteSink& to_;
  BufferedSink& first_;
};

}  // namespace korvat
