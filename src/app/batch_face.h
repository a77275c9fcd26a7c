#pragma once
// The interpolation run without a terminal: answers from lines, the results
// as the report's lines on standard output, refusals on standard error.

#include "app/answer_lines.h"
#include "app/run_face.h"
#include "platform/buffered_sink.h"
#include "platform/byte_streams.h"

namespace korvat {

class BatchFace : public RunFace {
 public:
  // The results gathered in `out`; flush() hands them on.
  BatchFace(AnswerLines& lines, BufferedSink& out, ByteSink& err)
      : lines_(lines), out_(out), err_(err) {}

  void reportStarted(std::string_view header) override;
  void startEntry() override {}
  std::optional<std::string> answer(std::string_view prompt) override;
  void refuseNumber(std::string_view message) override { refuse(message); }
  void showResult(std::string_view header, std::string_view line,
                  const CheckReport& check) override;
  void refuseEntry(std::string_view message) override { refuse(message); }
  void endEarly() override {}
  void endAfterLastEntry() override {}

  // Standard output refused a line.
  bool outputFailed() const { return outputFailed_; }
  // What is gathered handed on; false when standard output refused.
  bool flush();

 private:
  void refuse(std::string_view message);
  void say(std::string_view line);

  AnswerLines& lines_;
  BufferedSink& out_;
  ByteSink& err_;
  bool outputFailed_ = false;
};

}  // namespace korvat
