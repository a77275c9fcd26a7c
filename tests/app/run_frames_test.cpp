// The frames of an interpolation run typed key by key, as the presenter sends
// them, on a model terminal: after each one the terminal shows the screen.
#include <gtest/gtest.h>

#include <string>

#include "app/interpolation_run.h"
#include "platform/vt/presenter.h"
#include "support/ansi_screen.h"
#include "support/machine_fixture.h"
#include "support/screen_match.h"

namespace korvat {
namespace {

using testing::MachineFixture;

struct FramesCase {
  const char* name;
  TerminalProfile options;
  bool scrolls;  // whether scrolled rows are left to the terminal
};

class RunFrames : public ::testing::TestWithParam<FramesCase> {};

TEST_P(RunFrames, EveryFrameLeavesTheTerminalShowingTheScreen) {
  MachineFixture f;
  InterpolationData data;
  f.console.setColours(0, 7);
  f.console.clearScreen();
  // Each answer a second after the last, so that every prompt is presented.
  Instant at{};
  for (int entry = 0; entry < 4; ++entry) {
    for (const char* answer : {"20\r", "30\r", "2.086\r", "2.042\r", "25\r", "x"}) {
      at += std::chrono::seconds(1);
      f.terminal.typeAt(at, answer);
    }
  }
  EXPECT_THROW(runOnConsole(f.console, data), ScriptExhausted);

  Presenter presenter(GetParam().options);
  AnsiScreen terminal;
  int scrolledFrames = 0;
  const auto& frames = f.terminal.presentations();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const std::string out = presenter.render(frames[i]);
    if (out.find("\x1b[1;24r") != std::string::npos) ++scrolledFrames;
    terminal.apply(out);
    ASSERT_TRUE(wellFormed(terminal));
    ASSERT_TRUE(showsScreen(terminal, frames[i]));
  }
  EXPECT_GE(frames.size(), 24u);
  EXPECT_EQ(scrolledFrames > 0, GetParam().scrolls);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RunFrames,
    ::testing::Values(FramesCase{"scroll_region", {}, true},
                      FramesCase{"no_scroll_region", {.scrollRegion = false}, false},
                      FramesCase{
                          "linux_console", {.synchronizedOutput = false, .asciiOnly = true}, true}),
    [](const ::testing::TestParamInfo<FramesCase>& param) { return param.param.name; });

}  // namespace
}  // namespace korvat
