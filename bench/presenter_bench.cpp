// What the presenter sends for the program's own screens: the title window and
// the whole menu screen from nothing, and one move of the menu bar.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/korvat_app.h"
#include "console/console.h"
#include "platform/machine.h"
#include "platform/memory/fake_clock.h"
#include "platform/memory/fake_commands.h"
#include "platform/memory/memory_files.h"
#include "platform/memory/memory_terminal.h"
#include "platform/vt/presenter.h"
#include "screen/direct_video.h"

namespace {

using korvat::Presenter;
using korvat::ScreenMemory;

// The screens the program presents up to the first key it waits for after one
// Down at the menu: growth frames of the title, the title, the menu growing,
// the menu with the bar on item 1, then on item 2.
std::vector<ScreenMemory> programScreens() {
  korvat::FakeClock clock;
  korvat::MemoryTerminal terminal(clock);
  korvat::MemoryFileSystem files;
  korvat::FakeCommands commands;
  korvat::Machine machine(terminal, clock, files, commands);
  korvat::Console console(machine);
  korvat::KorvatApp app(console);
  // Long after the title, so that the program waits at the menu and shows it.
  terminal.key(korvat::Key::extended(korvat::scan::kDown), std::chrono::seconds(60));
  try {
    app.run();
  } catch (const korvat::ScriptExhausted&) {
    // The program waits for a key after the move: the screens are all there.
  }
  return terminal.presentations();
}

const std::vector<ScreenMemory>& screens() {
  static const std::vector<ScreenMemory> all = programScreens();
  return all;
}

// The first presentation that shows the title's top-left frame corner.
const ScreenMemory& titleScreen() {
  for (const ScreenMemory& s : screens()) {
    if (s.ch(3, 24) == 201) return s;
  }
  return screens().front();
}

// Black on green: the bar's colour.
constexpr std::uint8_t kBarAttr = 0x20;

const ScreenMemory& menuScreen(int fromEnd) {
  return screens()[screens().size() - static_cast<std::size_t>(fromEnd)];
}

void reportBytes(benchmark::State& state, std::size_t bytes, std::size_t frames) {
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The whole screen drawn anew, as at start or after a command.
void fullRepaint(benchmark::State& state, const ScreenMemory& screen) {
  Presenter presenter;
  std::size_t bytes = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    presenter.invalidate();
    const std::string out = presenter.render(screen);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
    ++frames;
  }
  reportBytes(state, bytes, frames);
}

void BM_PresentTitleFromNothing(benchmark::State& state) { fullRepaint(state, titleScreen()); }
BENCHMARK(BM_PresentTitleFromNothing);

void BM_PresentMenuFromNothing(benchmark::State& state) { fullRepaint(state, menuScreen(2)); }
BENCHMARK(BM_PresentMenuFromNothing);

// The menu with the bar on `item`, made from the program's own menu screen.
ScreenMemory barOn(int item) {
  constexpr std::int16_t kWindowAttr = 0x17;  // light grey on blue
  ScreenMemory screen = menuScreen(2);
  korvat::QATTR(screen, 8, 25, 1, 25, kWindowAttr);
  korvat::QATTR(screen, static_cast<std::int16_t>(7 + item), 25, 1, 25, kBarAttr);
  return screen;
}

// Down three times, up three times: each frame is one move, over every item.
void BM_PresentBarMove(benchmark::State& state) {
  if (menuScreen(2).attr(8, 25) != kBarAttr || menuScreen(1).attr(9, 25) != kBarAttr) {
    state.SkipWithError("the program's last screens are not the menu before and after a move");
    return;
  }
  const std::vector<ScreenMemory> moves = {barOn(2), barOn(3), barOn(4),
                                           barOn(3), barOn(2), barOn(1)};
  Presenter presenter;
  presenter.render(barOn(1));
  std::size_t bytes = 0;
  std::size_t frames = 0;
  std::size_t most = 0;
  for (auto _ : state) {
    const std::string out = presenter.render(moves[frames % moves.size()]);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
    most = std::max(most, out.size());
    ++frames;
  }
  state.counters["bytes_max"] = static_cast<double>(most);
  reportBytes(state, bytes, frames);
}
BENCHMARK(BM_PresentBarMove);

// Every frame the program presents from its start to the bar's first move,
// growth steps included, as the terminal receives them.
void BM_PresentStartToFirstMove(benchmark::State& state) {
  std::size_t bytes = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    Presenter presenter;
    for (const ScreenMemory& s : screens()) {
      const std::string out = presenter.render(s);
      benchmark::DoNotOptimize(out.data());
      bytes += out.size();
    }
    ++frames;
  }
  state.counters["frames"] = static_cast<double>(screens().size());
  reportBytes(state, bytes, frames);
}
BENCHMARK(BM_PresentStartToFirstMove);

}  // namespace
