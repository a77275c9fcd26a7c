#pragma once
// The answers of a run without a terminal: the input split into lines, each
// no longer than a prompt takes.

#include <functional>
#include <optional>
#include <string>

#include "platform/byte_streams.h"

namespace korvat {

class AnswerLines {
 public:
  explicit AnswerLines(ByteSource& source) : source_(source) {}
  // `beforeWait` is called before each read that may wait for input.
  AnswerLines(ByteSource& source, std::function<void()> beforeWait)
      : source_(source), beforeWait_(std::move(beforeWait)) {}

  // The next line, ended by LF, CR LF or CR (or by the end of the input); nullopt
  // when the input has ended or failed, or at a line longer than a prompt
  // takes, which is not read to its end.
  std::optional<std::string> next();
  // The number of the last line given (or of the line too long), from 1.
  int lineNumber() const { return lineNumber_; }
  // Whether more input is there already; never waits for it.
  bool more();

  bool failed() const { return failed_; }
  bool tooLong() const { return tooLong_; }
  std::string failure() const { return source_.failure(); }

 private:
  bool fill();
  std::optional<std::string> finish(std::string& line);
  std::optional<std::string> refuseLong();
  void skipLfAfterCr();

  ByteSource& source_;
  std::function<void()> beforeWait_;
  std::string buffer_;
  std::size_t taken_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  bool tooLong_ = false;
  bool afterCr_ = false;  // the last line ended in CR: an LF next is its CR LF
  int lineNumber_ = 0;
};

}  // namespace korvat
