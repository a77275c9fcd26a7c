/*
 * Joins small writes in kept_ and passes them to to_ as one; the first refusal is final for all
 * three methods.
 */
#include "platform/buffered_sink.h"

namespace korvat {

bool BufferedSink::write(std::string_view bytes) {
  if (refused_) return false;
  // Bytes longer than capacity_ are still kept whole, past the limit, until the next flush.
  if (kept_.size() + bytes.size() > capacity_ && !flush()) return false;
  kept_.append(bytes);
  return true;
}

bool BufferedSink::writeLine(std::string_view line) {
  if (refused_) return false;
  if (kept_.size() + line.size() + 1 > capacity_ && !flush()) return false;
  kept_.append(line);
  kept_.push_back('\n');
  return true;
}

bool BufferedSink::flush() {
  if (refused_) return false;
  if (kept_.empty()) return true;
  refused_ = !to_.write(kept_);
  // Cleared after a refusal too: those bytes are dropped, not retried.
  kept_.clear();
  return !refused_;
}

}  // namespace korvat
