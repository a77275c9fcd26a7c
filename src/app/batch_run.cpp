/*
 * Runs the interpolation over lines of input and turns how it went into an exit status. Results
 * gather in a buffer that is flushed before a read that may wait and again when the run is over;
 * messages go to standard error. A run-time error leaves by its own path with its own number,
 * while the other ends pass through afterRun().
 */
#include "app/batch_run.h"

#include "app/batch_face.h"
#include "app/interpolation_run.h"
#include "console/console.h"
#include "console/file_table.h"
#include "console/runtime_error.h"

namespace korvat {
namespace {

constexpr const char* kOutputFailed = "cannot write the results to standard output";

void say(ByteSink& err, const std::string& line) { err.write("korvat: " + line + "\n"); }

// The status once the run is over, with what standard error must hear of it.
int afterRun(RunEnd end, const BatchStreams& s, AnswerLines& lines, const InterpolationData& v) {
  // Tested before the switch because next() returns nullopt for a failed read and for an overlong
  // line just as for the end of the input, so `end` alone cannot tell them apart.
  if (lines.failed()) {
    say(s.err, "cannot read " + s.inputName + ": " + lines.failure());
    return 1;
  }
  if (lines.tooLong()) {
    say(s.err, "line " + std::to_string(lines.lineNumber()) + ": longer than " +
                   std::to_string(kMaxInputLine) + " characters; the run ends there");
    return 1;
  }
  switch (end) {
    case RunEnd::InputEndedInEntry:
      say(s.err, "line " + std::to_string(lines.lineNumber()) +
                     ": the input ends in the middle of entry " +
                     std::to_string(static_cast<int>(v.ENTRYNUMBER)));
      return 1;
    case RunEnd::Early:
    case RunEnd::AfterLastEntry:
      if (lines.more())
        say(s.err, "line " + std::to_string(lines.lineNumber() + 1) +
                       ": the run has ended; the rest of the input is ignored");
      return 0;
    case RunEnd::InputEnded:
      return 0;
  }
  return 0;
}

}  // namespace

int runBatch(const BatchStreams& unbuffered, FileSystem& files, bool check) {
  BufferedSink out(unbuffered.out);
  AfterFlushing err(unbuffered.err, out);
  const BatchStreams streams{unbuffered.input, unbuffered.inputName, out, err};
  // Results already made go out before a wait for input a user may be typing.
  AnswerLines lines(streams.input, [&out] { out.flush(); });
  BatchFace face(lines, out, err);
  FileTable table(files);
  InterpolationData data;
  RunEnd end;
  try {
    end = InterpolationRun(face, table, data, check)();
  } catch (const RuntimeError& e) {
    table.closeAll();
    face.flush();
    streams.err.write(runtimeErrorText(e) + "\n");
    if (!e.cause.empty()) say(streams.err, e.cause);
    if (face.outputFailed()) say(streams.err, kOutputFailed);
    return e.number;
  }
  face.flush();
  const int status = afterRun(end, streams, lines, data);
  // Refused output turns even a status of 0 into 1; after a run-time error it only adds a message,
  // and the error's number stays.
  if (!face.outputFailed()) return status;
  say(streams.err, kOutputFailed);
  return 1;
}

}  // namespace korvat
