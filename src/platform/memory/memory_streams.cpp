/*
 * Replays queued pieces, skipping empty ones so that Data always means at least one byte was
 * appended.
 */
#include "platform/memory/memory_streams.h"

namespace korvat {

ReadOutcome StringSource::read(std::string& to) {
  ++reads;
  while (!pieces.empty() && pieces.front().empty()) pieces.pop_front();
  if (pieces.empty()) return failWith.empty() ? ReadOutcome::End : ReadOutcome::Failed;
  to += pieces.front();
  pieces.pop_front();
  return ReadOutcome::Data;
}

}  // namespace korvat
