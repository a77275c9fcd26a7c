/*
 * Splits the source's bytes into lines: next() takes characters from buffer_ and calls fill() when
 * it runs dry, so a line may span several reads. more() reads into the same buffer, where next()
 * finds the bytes. After a line too long or a recorded end, the source is not read again.
 */
#include "app/answer_lines.h"

#include "console/console.h"

namespace korvat {

std::optional<std::string> AnswerLines::next() {
  if (tooLong_) return std::nullopt;
  std::string line;
  bool started = false;
  for (;;) {
    while (taken_ < buffer_.size()) {
      const char c = buffer_[taken_++];
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return finish(line);
      }
      started = true;
      // One more than a prompt takes may be the CR of a CR LF.
      if (line.size() > kMaxInputLine || (line.size() == kMaxInputLine && c != '\r'))
        return refuseLong();
      line.push_back(c);
    }
    if (!fill()) {
      // Input that ends in LF gives no extra empty line.
      if (!started) return std::nullopt;
      return finish(line);
    }
  }
}

std::optional<std::string> AnswerLines::finish(std::string& line) {
  // Reached with a full line plus a CR when the input ends before any LF; that CR then counts as a
  // character.
  if (line.size() > kMaxInputLine) return refuseLong();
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
  if (taken_ < buffer_.size()) return true;
  if (ended_) return false;
  buffer_.clear();
  taken_ = 0;
  // An end or failure met here sets no flag; only fill() records those.
  return source_.readReady(buffer_) == ReadOutcome::Data && !buffer_.empty();
}

}  // namespace korvat
