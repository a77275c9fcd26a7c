#include "app/answer_lines.h"

#include "console/console.h"

namespace korvat {

std::optional<std::string> AnswerLines::next() {
  std::string line;
  bool started = false;
  for (;;) {
    while (taken_ < buffer_.size()) {
      const char c = buffer_[taken_++];
      if (c == '\n') return finish(line, true);
      started = true;
      // One more than a prompt keeps, for the CR of a CR LF.
      if (line.size() <= kMaxInputLine) line.push_back(c);
    }
    if (!fill()) {
      if (!started) return std::nullopt;
      return finish(line, false);
    }
  }
}

std::string AnswerLines::finish(std::string& line, bool endedByLf) {
  ++lineNumber_;
  if (endedByLf && !line.empty() && line.back() == '\r' && line.size() <= kMaxInputLine + 1)
    line.pop_back();
  if (line.size() > kMaxInputLine) line.resize(kMaxInputLine);
  return std::move(line);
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
  if (taken_ < buffer_.size()) return true;
  if (ended_) return false;
  buffer_.clear();
  taken_ = 0;
  return source_.readReady(buffer_) == ReadOutcome::Data && !buffer_.empty();
}

}  // namespace korvat
