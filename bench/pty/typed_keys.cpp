#include "pty/typed_keys.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "pty/example_entry.h"
#include "support/korvat_session.h"
#include "support/proc_usage.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace korvat::bench {
namespace {

using namespace std::chrono_literals;
using e2e::OutputMark;
using e2e::ProcUsage;
using e2e::PtySession;
using e2e::VirtualTerminal;
using Steady = std::chrono::steady_clock;

constexpr std::string_view kBeginFrame = "\x1b[?2026h";
// A key's answer has ended when nothing more comes for this long.
constexpr auto kKeyQuiet = 50ms;
// Under callgrind, which slows the program down fiftyfold.
constexpr auto kSlowKeyQuiet = 300ms;
constexpr auto kSlowStart = 60s;
// The sessions callgrind counts: entries, and leading zeros typed before each
// first answer (the same DF), so that their difference is the entries' or the
// characters' own.
constexpr int kFewEntries = 2;
constexpr int kMoreEntries = 5;
constexpr int kLeadingZeros = 4;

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

// The kinds of key of an entry, whose costs differ severalfold.
enum class KeyKind { Char, Enter, Result, After };
constexpr std::size_t kKeyKinds = 4;
constexpr Figure kKindRatios[kKeyKinds] = {Figure::CharCpuRatio, Figure::EnterCpuRatio,
                                           Figure::ResultCpuRatio, Figure::AfterCpuRatio};

class Typist {
 public:
  Typist(PtySession& session, Samples& samples, bool slow = false)
      : session_(session),
        samples_(samples),
        quiet_(slow ? kSlowKeyQuiet : kKeyQuiet),
        firstByte_(slow ? 30s : 5s) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("typed keys: " + what + "\n" + session_.dump());
  }

  // Each key the echo program gets too, right after KORVAT has answered it,
  // so that both CPUs a key are taken in the same moments.
  void shadowWith(PtySession& echo) { echo_ = &echo; }

  // One key, one write; its answer complete before it returns. Its bytes.
  std::size_t key(std::string_view bytes, KeyKind kind = KeyKind::Char) {
    const auto k = static_cast<std::size_t>(kind);
    const std::size_t n = answer(session_, bytes, counting_ ? &kindCpu_[k] : nullptr);
    if (counting_) {
      ++keysCounted_;
      if (echo_ != nullptr) answer(*echo_, bytes, &kindEchoCpu_[k]);
    }
    return n;
  }

  // Each key of an answer on its own; its characters are echoes.
  void keys(std::string_view keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::size_t n = key(keys.substr(i, 1), KeyKind::Char);
      if (printable(keys[i])) samples_.add(Figure::EchoBytes, count(n));
    }
  }

  // An entry's keys; `after`: the key after the result, where there is one.
  // The CPU of each key is counted.
  void entry(std::string_view after, int leadingZeros = 0) {
    const OutputMark mark = session_.mark();
    counting_ = true;
    keys(std::string(static_cast<std::size_t>(leadingZeros), '0'));
    for (std::size_t i = 0; i < std::size(kExampleAnswers); ++i) {
      keys(kExampleAnswers[i]);
      key("\r", i + 1 == std::size(kExampleAnswers) ? KeyKind::Result : KeyKind::Enter);
    }
    if (!after.empty()) key(after, KeyKind::After);
    counting_ = false;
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
    if (!session_.waitExit(firstByte_).finished) fail("the program did not end");
    samples_.add(Figure::SessionBytes, count(session_.output().totalBytes() - leftOut));
  }

  // The CPU (schedstat) of a key of the entries, on average.
  double cpuPerKeyUs() const { return perKeyUs(total(kindCpu_)); }
  double echoCpuPerKeyUs() const { return perKeyUs(total(kindEchoCpu_)); }

  // KORVAT's CPU over the echo program's for each kind of key, where both have some.
  void addKindRatios(Samples& samples) const {
    for (std::size_t k = 0; k < kKeyKinds; ++k) {
      if (kindEchoCpu_[k].count() > 0 && kindCpu_[k].count() > 0) {
        samples.add(kKindRatios[k], static_cast<double>(kindCpu_[k].count()) /
                                        static_cast<double>(kindEchoCpu_[k].count()));
      }
    }
  }

 private:
  std::size_t answer(PtySession& session, std::string_view bytes, std::chrono::nanoseconds* cpu) {
    const ProcUsage before = ProcUsage::of(session.pid());
    const OutputMark mark = session.mark();
    session.send(bytes);
    while (session.output().chunksSince(mark) == 0 && Steady::now() - mark.at < firstByte_ &&
           session.running()) {
      session.pump(100ms);
    }
    session.waitQuiet(quiet_, firstByte_);
    if (cpu != nullptr) *cpu += (ProcUsage::of(session.pid()) - before).runTime;
    return session.output().bytesSince(mark);
  }

  using KindCpu = std::array<std::chrono::nanoseconds, kKeyKinds>;

  static std::chrono::nanoseconds total(const KindCpu& cpu) {
    return std::accumulate(cpu.begin(), cpu.end(), std::chrono::nanoseconds{0});
  }

  double perKeyUs(std::chrono::nanoseconds cpu) const {
    return static_cast<double>(cpu.count()) / 1e3 / std::max(1, keysCounted_);
  }

  PtySession& session_;
  Samples& samples_;
  std::chrono::milliseconds quiet_;
  std::chrono::milliseconds firstByte_;
  bool counting_ = false;
  KindCpu kindCpu_{};
  KindCpu kindEchoCpu_{};
  int keysCounted_ = 0;
  PtySession* echo_ = nullptr;
};

// Start, title, menu, Input Data: the first prompt.
void toFirstPrompt(PtySession& session, Typist& typist, std::chrono::milliseconds start,
                   std::chrono::milliseconds quiet) {
  if (!menuShown(session, start)) typist.fail("no menu");
  session.waitQuiet(quiet, start);
  typist.key("\r");
  if (!session.screen().contains("ENTER LOWER DF NUMBER")) typist.fail("no first prompt");
}

// 0 at the first prompt, the menu again and Exit program.
void endRun(PtySession& session, Typist& typist, std::chrono::milliseconds start,
            std::chrono::milliseconds quiet, std::size_t leftOut) {
  typist.keys("0\r");
  if (!menuShown(session, start)) typist.fail("no menu after the run");
  session.waitQuiet(quiet, start);
  typist.key(arrowKeyFor(session.rawOutput(), 'A'));
  session.send("\r");
  typist.ended(leftOut);
}

// The echo program, ready for keys.
class EchoProgram {
 public:
  explicit EchoProgram(const std::string& path) : session_(sessionOptions(dir_, {path})) {
    const auto ready = [this](const VirtualTerminal&) {
      return session_.rawOutput().find('R') != std::string::npos;
    };
    if (!session_.waitFor(ready, 5s)) throw std::runtime_error("the echo program is not ready");
  }
  ~EchoProgram() {
    session_.send("q");
    session_.waitExit(5s);
  }
  EchoProgram(const EchoProgram&) = delete;
  EchoProgram& operator=(const EchoProgram&) = delete;
  PtySession& session() { return session_; }

 private:
  e2e::TempDir dir_;
  PtySession session_;
};

// Start, title, menu, Input Data, ten entries, 0 at the first prompt, the menu
// again and Exit program. Where `settings.echoKeys` names the echo program,
// every key of the entries goes to it as well; the ratio of the CPUs a key.
void korvatSession(const Program& program, const RunSettings& settings, Samples& samples) {
  const e2e::TempDir dir;
  PtySession session(sessionOptions(dir, program.argv, settings.term, settings.kittyModel));
  std::optional<EchoProgram> echo;
  if (!settings.echoKeys.empty()) echo.emplace(settings.echoKeys);
  Typist typist(session, samples);
  if (echo) typist.shadowWith(echo->session());
  toFirstPrompt(session, typist, 10s, kKeyQuiet);
  for (int i = 0; i < kSessionEntries; ++i) typist.entry("x");
  const std::size_t leftOut = typist.backspace();
  endRun(session, typist, 10s, kKeyQuiet, leftOut);
  samples.add(Figure::KeyCpuUs, typist.cpuPerKeyUs());
  if (!echo) return;
  samples.add(Figure::EchoKeyCpuUs, typist.echoCpuPerKeyUs());
  samples.add(Figure::KeyCpuRatio, typist.cpuPerKeyUs() / typist.echoCpuPerKeyUs());
  typist.addKindRatios(samples);
}

// callgrind's total of user instructions for a session of `entries` entries
// typed key by key, each first answer after `zeros` leading zeros.
double sessionInstructions(const Program& program, const std::string& valgrind, int entries,
                           int zeros) {
  const e2e::TempDir dir;
  const std::string out = dir.file("callgrind.out");
  std::vector<std::string> argv = {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out};
  argv.insert(argv.end(), program.argv.begin(), program.argv.end());
  {
    PtySession session(sessionOptions(dir, argv));
    Samples unused;
    Typist typist(session, unused, true);
    toFirstPrompt(session, typist, kSlowStart, kSlowKeyQuiet);
    for (int i = 0; i < entries; ++i) typist.entry("x", zeros);
    endRun(session, typist, kSlowStart, kSlowKeyQuiet, 0);
  }
  const std::string text = e2e::readFile(out).value_or("");
  const std::size_t at = text.find("\nsummary:");
  if (at == std::string::npos) throw std::runtime_error("callgrind wrote no summary");
  return std::stod(text.substr(at + 9));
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
  if (!program.isKorvat) {
    dialogSession(program, settings.term, taken);
  } else {
    korvatSession(program, settings, taken);
  }
  samples.addAll(taken);
}

void measureTypedInstructions(const Program& program, const std::string& valgrind,
                              Samples& samples) {
  const double few = sessionInstructions(program, valgrind, kFewEntries, 0);
  const double more = sessionInstructions(program, valgrind, kMoreEntries, 0);
  const double zeros = sessionInstructions(program, valgrind, kMoreEntries, kLeadingZeros);
  samples.add(Figure::InstructionsPerEntry, (more - few) / (kMoreEntries - kFewEntries));
  samples.add(Figure::InstructionsPerChar, (zeros - more) / (kMoreEntries * kLeadingZeros));
}

}  // namespace korvat::bench
