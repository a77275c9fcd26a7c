// The batch run fed any bytes, in reads of any size, with the failures its
// streams can have: a read that fails at the end, a standard output that
// refuses after so many bytes, a report file that fills up. The report holds
// only whole lines of its own, standard output is its lines (and the check's
// lines) up to where it refused, and every failure has its message.
//
// Input: a flags byte (bit 0 --check, bit 1 the read fails at the end, bit 2
// standard output refuses, bit 3 the report is capped), two bytes each for
// standard output's and the report's room, then pieces: a length byte and
// that many bytes of input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_run.h"
#include "fuzz_input.h"
#include "platform/memory/memory_files.h"
#include "platform/memory/memory_streams.h"

namespace {

using korvat::fuzz::check;

constexpr std::string_view kHeader = "   DF        T_VAL";

// Takes so many bytes, then refuses everything.
class CappedSink : public korvat::ByteSink {
 public:
  explicit CappedSink(std::size_t room) : room_(room) {}
  std::string text;
  bool refused = false;

  bool write(std::string_view bytes) override {
    if (refused || text.size() + bytes.size() > room_) {
      refused = true;
      return false;
    }
    text.append(bytes);
    return true;
  }

 private:
  std::size_t room_;
};

std::vector<std::string> splitLines(std::string_view text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t at = text.find(end, start);
    check(at != std::string_view::npos);  // whole lines only
    lines.emplace_back(text.substr(start, at - start));
    start = at + end.size();
  }
  return lines;
}

KORVAT_UNCOVERED bool printable(std::string_view line) {
  for (char c : line)
    if (c < ' ' || c > '~') return false;
  return true;
}

bool isMisreadLine(std::string_view line) { return line.starts_with("WARNING: \""); }

bool isRowsLine(std::string_view line) {
  return line.starts_with("EXACT T ") || line.starts_with("WARNING: ROWS ") ||
         line.starts_with("NO CHECK APPLIES: ");
}

struct Setup {
  bool check = false;
  bool readFails = false;
  bool outRefuses = false;
  bool reportCapped = false;
  std::size_t outRoom = 0;
  std::size_t reportRoom = 0;
};

Setup setupFrom(korvat::fuzz::Script& script) {
  const std::uint8_t flags = script.byte();
  Setup s{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
  s.outRoom = script.byte() * 16u + script.byte();
  s.reportRoom = script.byte() * 16u + script.byte();
  return s;
}

void checkReport(const std::vector<std::string>& report, const std::vector<std::string>& results,
                 const Setup& s, const CappedSink& out) {
  check(!report.empty() && report.front() == kHeader);
  for (const std::string& line : report) check(printable(line));
  for (const std::string& line : results) check(printable(line));
  // Standard output: the report's lines, each result followed by a line for
  // each misread answer and the rows' line; all of them unless it refused.
  std::size_t r = 0;
  for (std::size_t i = 0; i < results.size(); ++r) {
    check(r < report.size() && results[i] == report[r]);
    ++i;
    if (!s.check || r == 0) continue;
    while (i < results.size() && isMisreadLine(results[i])) ++i;
    if (i == results.size()) {
      check(out.refused);
    } else {
      check(isRowsLine(results[i]) && results[i].size() <= 80);
      ++i;
    }
  }
  if (!out.refused) check(r == report.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvat::fuzz::Script script(data, size);
  const Setup s = setupFrom(script);
  korvat::StringSource input;
  input.pieces.clear();
  while (!script.done()) input.pieces.push_back(script.text(script.byte()));
  if (s.readFails) input.failWith = "Input/output error";
  CappedSink out(s.outRefuses ? s.outRoom : std::string::npos);
  korvat::StringSink err;
  korvat::MemoryFileSystem files;
  if (s.reportCapped) files.capacity["INT_DATA"] = s.reportRoom;
  const int status = korvat::runBatch({input, "standard input", out, err}, files, s.check);

  const std::vector<std::string> messages = splitLines(err.text, "\n");
  for (const std::string& line : messages)
    check(printable(line) && (line.starts_with("korvat: ") || line.starts_with("Error ")));
  const auto said = [&](std::string_view words) {
    return err.text.find(words) != std::string::npos;
  };
  check(status == 0 || !messages.empty());
  check(out.refused == said("cannot write the results to standard output"));
  if (out.refused) check(status != 0);
  if (status == 61) check(s.reportCapped && said("Error 61  at pgm-ctr: "));
  if (said("cannot read standard input")) check(s.readFails && status == 1);
  check(status == 0 || status == 1 || status == 61);

  if (!files.contents.contains("INT_DATA")) return 0;
  const std::string& report = files.contents["INT_DATA"];
  if (report.empty()) {
    check(s.reportCapped && status == 61);  // not even the header fitted
    return 0;
  }
  checkReport(splitLines(report, "\r\n"), splitLines(out.text, "\n"), s, out);
  return 0;
}
