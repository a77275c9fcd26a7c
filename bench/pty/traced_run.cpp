// The program under strace: its start, one bar move and one resize, with the
// time of each key, so that each write is put to what caused it.

#include <chrono>
#include <stdexcept>

#include "pty/program_run.h"
#include "pty/write_trace.h"
#include "support/keys.h"
#include "support/korvat_session.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace korvat::bench {
namespace {

using namespace std::chrono_literals;
using e2e::PtySession;
using e2e::VirtualTerminal;

// strace slows every call down; the quiet spell is longer to match.
constexpr auto kQuiet = 300ms;

double wallNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Moments {
  double down = 0;
  double resize = 0;
  double end = 0;
};

bool menuShown(const Program& program, PtySession& s) {
  if (program.isKorvat) {
    return s.waitFor([](const VirtualTerminal& t) { return e2e::menuBarItem(t) == 1; }, 20s);
  }
  return s.waitForText("Exit program", 20s);
}

Moments drive(const Program& program, PtySession& s) {
  if (!menuShown(program, s)) {
    throw std::runtime_error(program.name + " under strace: no menu\n" + s.dump());
  }
  s.waitQuiet(kQuiet, 10s);
  Moments at;
  at.down = wallNow();
  s.send(arrowKeyFor(s.rawOutput(), 'B'));
  s.waitQuiet(kQuiet, 10s);
  at.resize = wallNow();
  s.resize(26, 81);
  s.waitQuiet(kQuiet, 10s);
  at.end = wallNow();
  // KORVAT: from item 2 up twice to Exit program; the peers end on Esc.
  const std::string up = arrowKeyFor(s.rawOutput(), 'A');
  s.send(program.isKorvat ? up + up + "\r" : std::string(e2e::keys::kEsc));
  s.waitExit(10s);
  return at;
}

void addStart(const Program& program, const std::vector<TracedWrite>& log, double down,
              Samples& samples) {
  const WriteCount start = countWrites(log, 0, down);
  if (!program.isKorvat) {
    samples.add(Figure::TracedFirstScreenWrites, static_cast<double>(start.writes));
    samples.add(Figure::TracedMenuWrites, static_cast<double>(start.writes));
    return;
  }
  std::size_t toFrame = 0;
  while (toFrame < log.size() && !log[toFrame].framesWindow) ++toFrame;
  samples.add(Figure::TracedFirstFrameWrites, static_cast<double>(toFrame + 1));
  // The title stands two seconds: the first long pause ends it.
  const double menu = afterFirstGap(log, 1.0).value_or(down);
  const WriteCount title = countWrites(log, 0, menu);
  samples.add(Figure::TracedFirstScreenWrites, static_cast<double>(title.writes));
  samples.add(Figure::TracedMenuWrites, static_cast<double>(countWrites(log, menu, down).writes));
}

}  // namespace

void measureWrites(const Program& program, const std::string& strace, Samples& samples) {
  const e2e::TempDir dir;
  const std::string logPath = dir.file("strace.log");
  PtySession::Options options;
  options.argv = underStrace(strace, logPath, program.argv);
  options.cwd = dir.path();
  options.env = {{"SHELL", "/bin/sh"}};
  Moments at;
  {
    PtySession session(options);
    at = drive(program, session);
  }
  const std::vector<TracedWrite> log = terminalWrites(readWriteTrace(logPath));
  addStart(program, log, at.down, samples);
  const WriteCount bar = countWrites(log, at.down, at.resize);
  samples.add(Figure::TracedBarWrites, static_cast<double>(bar.writes));
  samples.add(Figure::TracedBarBytes, static_cast<double>(bar.bytes));
  const WriteCount repaint = countWrites(log, at.resize, at.end);
  samples.add(Figure::TracedRepaintWrites, static_cast<double>(repaint.writes));
  samples.add(Figure::TracedRepaintBytes, static_cast<double>(repaint.bytes));
}

}  // namespace korvat::bench
