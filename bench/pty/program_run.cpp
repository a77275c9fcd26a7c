#include "pty/program_run.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "pty/example_entry.h"
#include "pty/side_runs.h"
#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/proc_usage.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace korvat::bench {

// SS3 once the program has asked for application cursor keys (DECCKM).
std::string arrowKeyFor(const std::string& output, char direction) {
  const std::size_t on = output.rfind("\x1b[?1h");
  const std::size_t off = output.rfind("\x1b[?1l");
  const bool application = on != std::string::npos && (off == std::string::npos || off < on);
  return std::string(application ? "\x1bO" : "\x1b[") + direction;
}

namespace {

using namespace std::chrono_literals;
using e2e::OutputMark;
using e2e::ProcUsage;
using e2e::PtySession;
using e2e::SteadyTime;
using e2e::VirtualTerminal;
using Steady = std::chrono::steady_clock;

// Output that stops for this long has ended.
constexpr auto kQuiet = 100ms;
constexpr std::string_view kFrameCorner = "\u2554";
constexpr int kEntries = 100;
// Typed one answer at a time, each shown before the next comes.
constexpr int kTypedEntries = 5;
constexpr std::string_view kBeginFrame = "\x1b[?2026h";
constexpr const char* kRunEnd = "INTERPOLATIONS WRITTEN TO [INT_DATA]";

// One entry as it is pasted: every answer with its Enter, and the key after
// the result.
std::string pastedEntry() {
  std::string entry;
  for (const std::string_view answer : kExampleAnswers) entry.append(answer).append("\r");
  return entry + "x";
}

double ms(std::chrono::nanoseconds d) { return static_cast<double>(d.count()) / 1e6; }
double count(std::size_t n) { return static_cast<double>(n); }

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Run {
 public:
  Run(const Program& program, const RunSettings& settings, Samples& samples)
      : program_(program),
        settings_(settings),
        samples_(samples),
        started_(Steady::now()),
        session_(sessionOptions(dir_, program.argv, settings.term, settings.kittyModel)) {}

  void operator()() {
    if (program_.isKorvat) {
      korvatStart();
    } else {
      peerStart();
    }
    idle();
    if (program_.isKorvat) privateMemoryAtMenu();
    moves();
    repaint();
    if (program_.isKorvat) {
      korvatEsc();
      paste();
      peakRss();
      exitKorvat();
    } else {
      peakRss();
      peerEsc();
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(program_.name + ": " + what + "\n" + session_.dump());
  }

  void waitFor(const PtySession::Predicate& until, std::chrono::milliseconds timeout,
               const std::string& what) {
    if (!session_.waitFor(until, timeout)) fail("no " + what);
  }
  void quiet() {
    if (!session_.waitQuiet(kQuiet, 5s)) fail("output never stops");
  }
  ProcUsage usage() { return ProcUsage::of(session_.pid()); }
  const e2e::OutputLog& log() const { return session_.output(); }
  double sinceStart(SteadyTime t) const { return ms(t - started_); }
  double lastChunkSinceStart() const { return sinceStart(log().chunks().back().at); }

  void peakRss() {
    const ProcUsage now = usage();
    if (!now.valid) fail("the program has ended");
    samples_.add(Figure::PeakRssKb, static_cast<double>(now.peakRssKb));
    samples_.add(Figure::PrivateDirtyEndKb, static_cast<double>(now.privateDirtyKb));
    samples_.add(Figure::PssEndKb, static_cast<double>(now.pssKb));
    // A peer's menu is all it shows: its end is its menu.
    if (!program_.isKorvat) {
      samples_.add(Figure::PrivateDirtyKb, static_cast<double>(now.privateDirtyKb));
      samples_.add(Figure::PssKb, static_cast<double>(now.pssKb));
    }
  }
  void korvatStart();
  void korvatFirstFrame();
  void peerStart();
  void idle();
  void moves();
  void repaint();
  void korvatEsc();
  void privateMemoryAtMenu();
  void peerEsc();
  void paste();
  void typedEntries();
  void megabyte();
  void exitKorvat();
  bool waitForMenu(int item);

  const Program& program_;
  const RunSettings& settings_;
  Samples& samples_;
  e2e::TempDir dir_;
  SteadyTime started_;  // just before fork and exec
  PtySession session_;
};

bool Run::waitForMenu(int item) {
  return session_.waitFor([item](const VirtualTerminal& t) { return e2e::menuBarItem(t) == item; },
                          e2e::kLong);
}

// The first read holding a window's frame corner, then the title fully grown,
// then after its two seconds the menu.
void Run::korvatStart() {
  korvatFirstFrame();
  quiet();
  samples_.add(Figure::FirstScreenMs, lastChunkSinceStart());
  samples_.add(Figure::FirstScreenBytes, count(log().totalBytes()));
  samples_.add(Figure::FirstScreenChunks, count(log().chunks().size()));
  const OutputMark title = session_.mark();
  if (!waitForMenu(1)) fail("menu after the title");
  quiet();
  samples_.add(Figure::MenuMs, lastChunkSinceStart());
  samples_.add(Figure::MenuBytes, count(log().bytesSince(title)));
  samples_.add(Figure::MenuChunks, count(log().chunksSince(title)));
}

void Run::korvatFirstFrame() {
  const auto framed = [this](const VirtualTerminal&) {
    return session_.rawOutput().find(kFrameCorner) != std::string::npos;
  };
  waitFor(framed, 5s, "window frame");
  const std::size_t end = session_.rawOutput().find(kFrameCorner) + kFrameCorner.size();
  const auto& chunks = log().chunks();
  const auto chunk = std::find_if(chunks.begin(), chunks.end(), [end](const e2e::OutputChunk& c) {
    return c.offset + c.size >= end;
  });
  samples_.add(Figure::FirstFrameMs, sinceStart(chunk->at));
  samples_.add(Figure::FirstFrameBytes, count(chunk->offset + chunk->size));
  const auto reads = static_cast<std::size_t>(chunk - chunks.begin()) + 1;
  samples_.add(Figure::FirstFrameChunks, count(reads));
}

// A peer's first screen is its menu.
void Run::peerStart() {
  waitFor([](const VirtualTerminal& t) { return t.contains("Exit program"); }, 5s, "menu");
  quiet();
  for (Figure f : {Figure::FirstFrameMs, Figure::FirstScreenMs, Figure::MenuMs})
    samples_.add(f, lastChunkSinceStart());
  for (Figure f : {Figure::FirstFrameBytes, Figure::FirstScreenBytes, Figure::MenuBytes})
    samples_.add(f, count(log().totalBytes()));
  for (Figure f : {Figure::FirstFrameChunks, Figure::FirstScreenChunks, Figure::MenuChunks})
    samples_.add(f, count(log().chunks().size()));
}

void Run::idle() {
  const OutputMark mark = session_.mark();
  const ProcUsage before = usage();
  const auto end = Steady::now() + settings_.idle;
  while (Steady::now() < end) {
    session_.pump(std::chrono::ceil<std::chrono::milliseconds>(end - Steady::now()));
  }
  const ProcUsage used = usage() - before;
  samples_.add(Figure::IdleCpuMs, static_cast<double>(used.tickedCpu.count()));
  samples_.add(Figure::IdleRunMs, ms(used.runTime));
  samples_.add(Figure::IdleSwitches, static_cast<double>(used.contextSwitches));
  samples_.add(Figure::IdleBytes, count(log().bytesSince(mark)));
}

// What one more user of the program costs while it waits at its menu.
void Run::privateMemoryAtMenu() {
  const ProcUsage now = usage();
  if (!now.valid) fail("the program has ended");
  samples_.add(Figure::PrivateDirtyKb, static_cast<double>(now.privateDirtyKb));
  samples_.add(Figure::PssKb, static_cast<double>(now.pssKb));
}

// Down three times, up three times, and so on: every key moves the bar, on
// menus that wrap and on menus that stop at their ends.
void Run::moves() {
  std::vector<double> latencies;
  for (int i = 0; i < settings_.moves; ++i) {
    const OutputMark mark = session_.mark();
    session_.send(arrowKeyFor(session_.rawOutput(), i % 6 < 3 ? 'B' : 'A'));
    quiet();
    if (log().chunksSince(mark) == 0 || !session_.running()) fail("no answer to a bar move");
    latencies.push_back(ms(log().lastByteAfter(mark)));
    samples_.add(Figure::BarBytes, count(log().bytesSince(mark)));
    samples_.add(Figure::BarChunks, count(log().chunksSince(mark)));
  }
  samples_.add(Figure::KeyToLastByteMs, median(latencies));
}

// A change of size makes every program draw its whole screen anew.
void Run::repaint() {
  const OutputMark mark = session_.mark();
  session_.resize(26, 81);
  quiet();
  samples_.add(Figure::RepaintBytes, count(log().bytesSince(mark)));
  samples_.add(Figure::RepaintChunks, count(log().chunksSince(mark)));
  session_.resize(25, 80);
  quiet();
}

// Esc closes the menu and the loop opens it again: the first byte is the answer.
void Run::korvatEsc() {
  const OutputMark mark = session_.mark();
  session_.esc();
  while (log().chunksSince(mark) == 0 && Steady::now() - mark.at < 5s) session_.pump(5s);
  if (log().chunksSince(mark) == 0) fail("no answer to Esc");
  samples_.add(Figure::EscMs, ms(log().chunks()[mark.chunks].at - mark.at));
  if (!waitForMenu(1)) fail("menu after Esc");
  quiet();
}

// A peer ends on Esc: its first byte or its end, whichever comes first.
void Run::peerEsc() {
  const OutputMark mark = session_.mark();
  session_.esc();
  std::optional<double> answer;
  while (!answer && Steady::now() - mark.at < 5s) {
    session_.pump(1ms);
    if (log().chunksSince(mark) > 0) {
      answer = ms(log().chunks()[mark.chunks].at - mark.at);
    } else if (!session_.running()) {
      answer = ms(Steady::now() - mark.at);
    }
  }
  if (!answer) fail("no answer to Esc");
  samples_.add(Figure::EscMs, *answer);
  const e2e::ExitResult result = session_.waitExit(5s);
  if (result.finished) samples_.add(Figure::MaxRssKb, static_cast<double>(result.maxRssKb));
}

// 100 entries, each answered with a key, in one write while the run waits at
// its first prompt.
void Run::paste() {
  session_.enter();
  waitFor([](const VirtualTerminal& t) { return t.contains("ENTER LOWER DF NUMBER"); }, 5s,
          "first prompt");
  quiet();
  typedEntries();
  megabyte();
  std::string typed;
  const std::string entry = pastedEntry();
  for (int i = kTypedEntries; i < kEntries; ++i) typed += entry;
  const ProcUsage before = usage();
  const OutputMark mark = session_.mark();
  session_.send(typed);
  waitFor([](const VirtualTerminal& t) { return t.contains(kRunEnd); }, 30s, "end of the run");
  quiet();
  const ProcUsage used = usage() - before;
  samples_.add(Figure::PasteCpuMs, static_cast<double>(used.tickedCpu.count()));
  samples_.add(Figure::PasteRunMs, ms(used.runTime));
  samples_.add(Figure::PasteWallMs, ms(log().lastByteAfter(mark)));
  const std::optional<std::string> report = e2e::readFile(dir_.file("INT_DATA"));
  const auto lines = report ? std::count(report->begin(), report->end(), '\n') : 0;
  if (lines != kEntries + 1) fail("INT_DATA has " + std::to_string(lines) + " lines");
  session_.send("x");
  if (!waitForMenu(1)) fail("menu after the run");
  quiet();
}

// Entries typed answer by answer, each answer's screen complete before the
// next: what the terminal gets for one entry.
void Run::typedEntries() {
  for (int entry = 0; entry < kTypedEntries; ++entry) {
    const OutputMark mark = session_.mark();
    for (const std::string_view answer : kExampleAnswers) {
      session_.send(std::string(answer) + "\r");
      quiet();
    }
    session_.send("x");
    quiet();
    samples_.add(Figure::EntryBytes, count(log().bytesSince(mark)));
    samples_.add(Figure::EntryFrames, count(occurrences(log().since(mark), kBeginFrame)));
    samples_.add(Figure::EntryReads, count(log().chunksSince(mark)));
  }
  if (!session_.screen().contains("ENTER LOWER DF NUMBER")) fail("no prompt after the entries");
}

// A megabyte pasted into the prompt, which keeps 255 characters of it. A
// Backspace at its end changes the line once all of it has been taken, so the
// last byte marks the end; then Esc clears the line again.
void Run::megabyte() {
  const std::string bytes = megabyteOfDigits();
  const ProcUsage before = usage();
  const OutputMark mark = session_.mark();
  session_.send(bytes + "\x7f");
  if (!session_.waitQuiet(kQuiet, 30s)) fail("output never stops after a megabyte");
  const ProcUsage used = usage() - before;
  const double wall = ms(log().lastByteAfter(mark));
  samples_.add(Figure::MegabyteWallMs, wall);
  samples_.add(Figure::MegabyteRunMs, ms(used.runTime));
  samples_.add(Figure::MegabyteNsPerByte,
               static_cast<double>(used.runTime.count()) / static_cast<double>(bytes.size()));
  if (!settings_.rawReader.empty()) {
    const double raw = measureRawReader(settings_.rawReader, bytes, samples_);
    samples_.add(Figure::MegabyteRatio, wall / raw);
  }
  session_.esc();
  quiet();
}

// Up from the first item wraps to Exit program.
void Run::exitKorvat() {
  session_.send(arrowKeyFor(session_.rawOutput(), 'A') + std::string(e2e::keys::kEnter));
  const e2e::ExitResult result = session_.waitExit(5s);
  if (!result.finished || !result.exited || result.code != 0) fail("exit: " + result.text());
  samples_.add(Figure::MaxRssKb, static_cast<double>(result.maxRssKb));
}

}  // namespace

void measureRun(const Program& program, const RunSettings& settings, Samples& samples) {
  Samples taken;  // a run that fails half-way adds nothing
  Run run(program, settings, taken);
  run();
  if (program.isKorvat) measureProtocolEsc(program, taken);
  samples.addAll(taken);
}

PtySession::Options sessionOptions(const e2e::TempDir& dir, std::vector<std::string> argv,
                                   const std::string& term, bool kittyModel) {
  PtySession::Options options;
  options.argv = std::move(argv);
  options.cwd = dir.path();
  options.env = {{"SHELL", "/bin/sh"}};
  if (!term.empty()) options.env["TERM"] = term;
  if (kittyModel) {
    options.answers = e2e::kittyAnswers();
    options.scrollInDefaultColours = true;
  }
  return options;
}

bool menuShown(PtySession& s, std::chrono::milliseconds timeout) {
  return s.waitFor([](const VirtualTerminal& t) { return e2e::menuBarItem(t) == 1; }, timeout);
}

}  // namespace korvat::bench
