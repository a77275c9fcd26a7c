#include "pty/typed_keys.h"

#include <chrono>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "support/korvat_session.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace korvat::bench {
namespace {

using namespace std::chrono_literals;
using e2e::OutputMark;
using e2e::PtySession;
using e2e::VirtualTerminal;
using Steady = std::chrono::steady_clock;

constexpr int kSessionEntries = 10;
constexpr std::string_view kAnswers[] = {"20\r", "30\r", "2.086\r", "2.042\r", "25\r"};
constexpr std::string_view kBeginFrame = "\x1b[?2026h";
// A key's answer has ended when nothing more comes for this long.
constexpr auto kKeyQuiet = 50ms;

// dialog's boxes, one an answer, as KORVAT asks for them.
constexpr const char* kBoxes[] = {"ENTER LOWER DF NUMBER", "ENTER UPPER DF NUMBER",
                                  "ENTER T VALUE AT LOWER DF", "ENTER T VALUE AT UPPER DF",
                                  "ENTER DF NUMBER TO INTERPOLATE"};

double count(std::size_t n) { return static_cast<double>(n); }

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool printable(char c) { return c >= ' ' && c < 0x7f; }

class Typist {
 public:
  Typist(PtySession& session, Samples& samples) : session_(session), samples_(samples) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("typed keys: " + what + "\n" + session_.dump());
  }

  // One key, one write; its answer complete before it returns. Its bytes.
  std::size_t key(std::string_view bytes) {
    const OutputMark mark = session_.mark();
    session_.send(bytes);
    while (session_.output().chunksSince(mark) == 0 && Steady::now() - mark.at < 5s &&
           session_.running()) {
      session_.pump(100ms);
    }
    session_.waitQuiet(kKeyQuiet, 5s);
    return session_.output().bytesSince(mark);
  }

  // Each key of an answer on its own; its characters are echoes.
  void keys(std::string_view keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::size_t n = key(keys.substr(i, 1));
      if (printable(keys[i])) samples_.add(Figure::EchoBytes, count(n));
    }
  }

  // An entry's keys; `after`: the key after the result, where there is one.
  void entry(std::string_view after) {
    const OutputMark mark = session_.mark();
    for (std::string_view answer : kAnswers) keys(answer);
    if (!after.empty()) key(after);
    samples_.add(Figure::KeyEntryBytes, count(session_.output().bytesSince(mark)));
    samples_.add(Figure::KeyEntryFrames,
                 count(occurrences(session_.output().since(mark), kBeginFrame)));
  }

  // A character and the Backspace that takes it back; their bytes, which the
  // session's figure leaves out.
  std::size_t backspace() {
    const std::size_t echo = key("9");
    samples_.add(Figure::EchoBytes, count(echo));
    const std::size_t erase = key("\x7f");
    samples_.add(Figure::BackspaceBytes, count(erase));
    return echo + erase;
  }

  void ended(std::size_t leftOut) {
    if (!session_.waitExit(5s).finished) fail("the program did not end");
    samples_.add(Figure::SessionBytes, count(session_.output().totalBytes() - leftOut));
  }

 private:
  PtySession& session_;
  Samples& samples_;
};

// Start, title, menu, Input Data, ten entries, 0 at the first prompt, the menu
// again and Exit program.
void korvatSession(const Program& program, const RunSettings& settings, Samples& samples) {
  const e2e::TempDir dir;
  PtySession session(sessionOptions(dir, program.argv, settings.term, settings.kittyModel));
  Typist typist(session, samples);
  if (!menuShown(session, 10s)) typist.fail("no menu");
  session.waitQuiet(kKeyQuiet, 5s);
  typist.key("\r");
  if (!session.screen().contains("ENTER LOWER DF NUMBER")) typist.fail("no first prompt");
  for (int i = 0; i < kSessionEntries; ++i) typist.entry("x");
  const std::size_t leftOut = typist.backspace();
  typist.keys("0\r");
  if (!menuShown(session, 10s)) typist.fail("no menu after the run");
  session.waitQuiet(kKeyQuiet, 5s);
  typist.key(arrowKeyFor(session.rawOutput(), 'A'));
  session.send("\r");
  typist.ended(leftOut);
}

// The same keys: the menu's Enter, five boxes an entry, a box for the 0.
void dialogSession(const Program& program, const std::string& term, Samples& samples) {
  // Answers go to standard error, which is the terminal here: not the screen's bytes.
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null"};
  argv.insert(argv.end(), program.argv.begin(), program.argv.end());
  for (int i = 0; i <= kSessionEntries; ++i) {
    for (const char* box : kBoxes) {
      argv.insert(argv.end(), {"--and-widget", "--inputbox", box, "8", "40"});
      if (i == kSessionEntries) break;
    }
  }
  const e2e::TempDir dir;
  PtySession session(sessionOptions(dir, argv, term));
  Typist typist(session, samples);
  if (!session.waitForText("Exit program", 10s)) typist.fail("no menu");
  session.waitQuiet(kKeyQuiet, 5s);
  typist.key("\r");
  for (int i = 0; i < kSessionEntries; ++i) typist.entry("");
  const std::size_t leftOut = typist.backspace();
  typist.keys("0");
  session.send("\r");
  typist.ended(leftOut);
}

}  // namespace

void measureTypedKeys(const Program& program, const RunSettings& settings, Samples& samples) {
  Samples taken;  // a run that fails half-way adds nothing
  if (program.isKorvat) {
    korvatSession(program, settings, taken);
  } else {
    dialogSession(program, settings.term, taken);
  }
  samples.addAll(taken);
}

}  // namespace korvat::bench
