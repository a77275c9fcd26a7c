#pragma once
// `korvat --batch`: the interpolation run fed from lines of input, without a
// terminal and without pauses. INT_DATA gets the very bytes an interactive run
// given the same answers writes.

#include <string>

#include "platform/byte_streams.h"
#include "platform/files.h"

namespace korvat {

struct BatchStreams {
  ByteSource& input;
  std::string inputName;  // for messages: a file name or "standard input"
  ByteSink& out;
  ByteSink& err;
};

// Returns the exit status: 0, 1 when the input ended inside an entry or could
// not be read, or the run-time error's number.
// Standard output is gathered and handed on in large writes (see BatchFace).
int runBatch(const BatchStreams& unbuffered, FileSystem& files, bool check);

}  // namespace korvat
