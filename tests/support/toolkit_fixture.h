#pragma once
// The in-memory PC with the window toolkit on top, as the program builds it.

#include <array>
#include <vector>

#include "support/machine_fixture.h"
#include "windows/toolkit.h"

namespace korvat::testing {

struct ToolkitFixture : MachineFixture {
  Toolkit toolkit{console};

  // Puts `picture` on the screen and presents it, so that what a test then
  // draws starts a new presentation.
  void show(const ScreenMemory& picture) {
    screen().bytes = picture.bytes;
    machine.present();
  }
};

// A copy of the window stack, to show what an operation left alone.
struct ToolkitTables {
  Toolkit::Slots row, col, height, width, attr, shadow;
  std::array<float, kWindowSlots + 1> save;
  float count;
  std::vector<std::int16_t> buffer;

  explicit ToolkitTables(const Toolkit& t)
      : row(t.WROW),
        col(t.WCOL),
        height(t.WHEIGHT),
        width(t.WWIDTH),
        attr(t.WATTR),
        shadow(t.WSHADOW),
        save(t.WSAVE),
        count(t.WINDOWCOUNT),
        buffer(t.SAVEBUFFER.begin(), t.SAVEBUFFER.end()) {}
  bool operator==(const ToolkitTables&) const = default;
};

}  // namespace korvat::testing
