#pragma once
// Plain byte streams for the runs without a terminal: the answers read, and
// standard output and error written.

#include <string>
#include <string_view>

namespace korvat {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`; false when the stream refuses them.
  virtual bool write(std::string_view bytes) = 0;
};

enum class ReadOutcome { Data, End, Failed };

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Appends the next bytes to `to`, waiting for them when none are there yet.
  virtual ReadOutcome read(std::string& to) = 0;
  // As read(), but only what is there already: End also when nothing is.
  virtual ReadOutcome readReady(std::string& to) = 0;
  // Why the last read failed.
  virtual std::string failure() const = 0;
};

}  // namespace korvat
