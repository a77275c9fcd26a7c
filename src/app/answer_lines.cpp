/*
 * Splits the bytes of a source into lines, whatever the size of the reads. next() takes characters
 * from buffer_, where taken_ marks the first unused one, and calls fill() when they run out;
 * more() looks ahead in the same buffer. Once a line is too long, neither gives anything further.
 */
#include "app/answer_lines.h"

#include "console/console.h"

namespace korvat {

std::optional<std::string> AnswerLines::next() {
  if (tooLong_) return std::nullopt;
  std::string line;
  bool started = false;
  for (;;) {
    skipLfAfterCr();
    while (taken_ < buffer_.size()) {
      const char c = buffer_[taken_++];
      if (c == '\n' || c == '\r') {
        afterCr_ = c == '\r';
        return finish(line);
      }
      started = true;
      // Checked after the line end, so a line of exactly kMaxInputLine characters still passes.
      if (line.size() == kMaxInputLine) return refuseLong();
      line.push_back(c);
    }
    if (!fill()) {
      // Input "a\nb" gives "a" and "b", while "a\n" gives only "a": nothing started after the LF.
      if (!started) return std::nullopt;
      return finish(line);
    }
  }
}

// The LF of a CR LF, perhaps in the read after its CR's.
void AnswerLines::skipLfAfterCr() {
  if (!afterCr_ || taken_ >= buffer_.size()) return;
  afterCr_ = false;
  if (buffer_[taken_] == '\n') ++taken_;
}

std::optional<std::string> AnswerLines::finish(std::string& line) {
  ++lineNumber_;
  return std::move(line);
}

std::optional<std::string> AnswerLines::refuseLong() {
  if (!tooLong_) {
    tooLong_ = true;
    ++lineNumber_;
  }
  return std::nullopt;
}

bool AnswerLines::fill() {
  buffer_.clear();
  taken_ = 0;
  if (ended_) return false;
  if (beforeWait_) beforeWait_();
  switch (source_.read(buffer_)) {
    case ReadOutcome::Data:
      return true;
    case ReadOutcome::Failed:
      failed_ = true;
      break;
    case ReadOutcome::End:
      break;
  }
  ended_ = true;
  return false;
}

bool AnswerLines::more() {
  if (tooLong_) return false;
  skipLfAfterCr();
  if (taken_ < buffer_.size()) return true;
  if (ended_) return false;
  buffer_.clear();
  taken_ = 0;
  if (source_.readReady(buffer_) != ReadOutcome::Data) return false;
  skipLfAfterCr();
  return taken_ < buffer_.size();
}

}  // namespace korvat
