#include "app/batch_face.h"

#include <string>

namespace korvat {

void BatchFace::reportStarted(std::string_view header) { say(header); }

std::optional<std::string> BatchFace::answer(std::string_view /*prompt*/) { return lines_.next(); }

bool BatchFace::flush() {
  if (!out_.flush()) outputFailed_ = true;
  return !outputFailed_;
}

// In the screen's order: the result, what was misread, the rows' line.
void BatchFace::showResult(std::string_view /*header*/, std::string_view line,
                           const CheckReport& check) {
  say(line);
  for (const std::string& misread : check.misread) say(misread);
  if (!check.rows.empty()) say(check.rows);
}

void BatchFace::refuse(std::string_view message) {
  err_.write("korvat: line " + std::to_string(lines_.lineNumber()) + ": " + std::string(message) +
             "\n");
}

// Nothing more after a refused line, so what did get out is whole lines of the report.
void BatchFace::say(std::string_view line) {
  if (!outputFailed_ && !out_.writeLine(line)) outputFailed_ = true;
}

}  // namespace korvat
