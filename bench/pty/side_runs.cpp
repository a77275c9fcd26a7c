/*
 * Takes three side measurements, each by driving a fresh process in its own temporary directory
 * through a pseudo-terminal and adding figures to the caller's samples. Keys go out only after the
 * expected text has shown and, in the menu runs, output has gone quiet, so one step's drawing is
 * not taken for the next step's answer. A wait for expected text that runs out throws with a dump
 * of the session.
 */
#include "pty/side_runs.h"

#include <chrono>
#include <stdexcept>
#include <string_view>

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

double ms(std::chrono::nanoseconds d) { return static_cast<double>(d.count()) / 1e6; }

[[noreturn]] void fail(const std::string& what, const PtySession& session) {
  throw std::runtime_error(what + "\n" + session.dump());
}

// Up from the first item wraps to Exit program.
void exitFromMenu(PtySession& s, std::chrono::milliseconds timeout) {
  // The bar must stand on the first item. The arrow's bytes depend on the program's output so far,
  // so they are worked out at the time of sending.
  s.send(arrowKeyFor(s.rawOutput(), 'A') + "\r");
  if (!s.waitExit(timeout).finished) fail("the program did not end", s);
}

// Start to the first prompt, optionally a paste into it, and back out: the
// line cleared with Esc, the run ended with a 0, the program with its menu.
void pasteRun(PtySession& s, const std::string* paste) {
  constexpr auto kSlowQuiet = 500ms;  // valgrind slows everything down
  if (!menuShown(s, 60s)) fail("callgrind: no menu", s);
  s.waitQuiet(kSlowQuiet, 30s);
  s.send("\r");
  if (!s.waitForText("ENTER LOWER DF NUMBER", 60s)) fail("callgrind: no prompt", s);
  s.waitQuiet(kSlowQuiet, 30s);
  // With null the run is the baseline: the other steps stay the same, so the two counts differ by
  // the paste.
  if (paste != nullptr) {
    s.send(*paste);
    s.waitQuiet(kSlowQuiet, 120s);
  }
  // The quiet spell after Esc keeps it apart from the 0; read together, the two could pass for an
  // Alt key.
  s.esc();
  s.waitQuiet(kSlowQuiet, 30s);
  s.send("0\r");
  if (!s.waitForText("DATA WRITTEN", 60s) || !menuShown(s, 60s)) fail("callgrind: no menu", s);
  s.waitQuiet(kSlowQuiet, 30s);
  exitFromMenu(s, 60s);
}

// The total of user instructions that callgrind counted for one run.
double instructionsOf(const Program& program, const std::string& valgrind,
                      const std::string* paste) {
  const e2e::TempDir dir;
  const std::string out = dir.file("callgrind.out");
  std::vector<std::string> argv = {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out};
  argv.insert(argv.end(), program.argv.begin(), program.argv.end());
  {
    // The file is read only after this block, when the program has exited and the session is
    // closed, because callgrind writes its totals at exit.
    PtySession session(sessionOptions(dir, argv));
    pasteRun(session, paste);
  }
  const std::string text = e2e::readFile(out).value_or("");
  // The newline ties the match to the start of a line. Both it and the label make 9 characters, so
  // "\nsummary: 1234" gives 1234. An unreadable file counts as empty text and ends in the same
  // throw.
  const std::size_t at = text.find("\nsummary:");
  if (at == std::string::npos) throw std::runtime_error("callgrind wrote no summary");
  return std::stod(text.substr(at + 9));
}

}  // namespace

std::string megabyteOfDigits() {
  std::string bytes(std::size_t{1} << 20, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('0' + i % 10);
  return bytes;
}

double measureRawReader(const std::string& reader, const std::string& bytes, Samples& samples) {
  const e2e::TempDir dir;
  PtySession session(sessionOptions(dir, {reader, std::to_string(bytes.size())}));
  const auto said = [&session](char what) {
    return [&session, what](const VirtualTerminal&) {
      return session.rawOutput().find(what) != std::string::npos;
    };
  };
  if (!session.waitFor(said('R'), 5s)) fail("the raw reader is not ready", session);
  // Taken once the reader has said R, so its start-up is not counted.
  const ProcUsage before = ProcUsage::of(session.pid());
  const OutputMark mark = session.mark();
  session.send(bytes);
  if (!session.waitFor(said('D'), 30s)) fail("the raw reader did not read it all", session);
  // Read before the q, while the process still exists to be asked.
  const ProcUsage used = ProcUsage::of(session.pid()) - before;
  session.send("q");
  session.waitExit(5s);
  const double wall = ms(session.output().lastByteAfter(mark));
  samples.add(Figure::RawReaderWallMs, wall);
  samples.add(Figure::RawReaderRunMs, ms(used.runTime));
  return wall;
}

void measureProtocolEsc(const Program& program, Samples& samples) {
  const e2e::TempDir dir;
  PtySession::Options options = sessionOptions(dir, program.argv);
  options.keyboardProtocol = true;
  PtySession session(options);
  if (!menuShown(session, 10s)) fail("keyboard protocol: no menu", session);
  session.waitQuiet(100ms, 5s);
  // With the protocol off, Esc would be a bare byte and the figure would time something else.
  if (session.screen().keyboardFlags() != 1) fail("the keyboard protocol is not on", session);
  const OutputMark mark = session.mark();
  session.esc();  // ESC [ 27 u
  while (session.output().chunksSince(mark) == 0 && Steady::now() - mark.at < 5s) session.pump(5s);
  if (session.output().chunksSince(mark) == 0) fail("no answer to Esc", session);
  // The count at the mark is also the index of the first chunk after it: with 7 chunks before, the
  // answer starts at chunks()[7]. The check above makes that index valid.
  samples.add(Figure::EscProtocolMs, ms(session.output().chunks()[mark.chunks].at - mark.at));
  if (!menuShown(session, 5s)) fail("no menu after Esc", session);
  session.waitQuiet(100ms, 5s);
  exitFromMenu(session, 5s);
}

void measureInstructions(const Program& program, const std::string& valgrind, Samples& samples) {
  const std::string paste = megabyteOfDigits();
  const double without = instructionsOf(program, valgrind, nullptr);
  const double with = instructionsOf(program, valgrind, &paste);
  // Start, drawing and exit cancel out. 52,428,800 more instructions over 1,048,576 bytes give 50
  // per byte.
  samples.add(Figure::InstructionsPerByte, (with - without) / static_cast<double>(paste.size()));
}

}  // namespace korvat::bench
