/*
 * Keeps the output as one string plus a list of arrivals, and measures what came after a mark by
 * subtracting the sizes the mark recorded.
 */
#include "support/output_log.h"

namespace korvat::e2e {

void OutputLog::append(std::string_view bytes, SteadyTime at) {
  if (bytes.empty()) {
    return;
  }
  // The offset is the size before the bytes are appended, so this must come first.
  chunks_.push_back({at, raw_.size(), bytes.size()});
  raw_.append(bytes);
}

OutputMark OutputLog::mark() const {
  return {std::chrono::steady_clock::now(), raw_.size(), chunks_.size()};
}

// The view points into raw_, so a later append() can invalidate it.
std::string_view OutputLog::since(const OutputMark& mark) const {
  return std::string_view(raw_).substr(mark.bytes);
}

std::size_t OutputLog::bytesSince(const OutputMark& mark) const { return raw_.size() - mark.bytes; }

std::size_t OutputLog::chunksSince(const OutputMark& mark) const {
  return chunks_.size() - mark.chunks;
}

std::chrono::nanoseconds OutputLog::lastByteAfter(const OutputMark& mark) const {
  if (chunks_.size() <= mark.chunks) {
    return std::chrono::nanoseconds(0);
  }
  return chunks_.back().at - mark.at;
}

}  // namespace korvat::e2e
