// The direct-video routines under any 16-bit arguments: they stay inside the
// screen memory and the caller's area, and where the work is small enough to
// model, they write what memory order with the screen's ends dropped gives.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/direct_video.h"
#include "support/random_arguments.h"
#include "support/screen_text.h"

namespace korvat {
namespace {

constexpr std::uint8_t kGuard = 0xA5;
constexpr std::int16_t kAreaGuard = 0x3C3C;

// The members lie in memory in the order declared, so a write that runs off either end of the
// screen lands in a guard array first.
struct GuardedScreen {
  std::array<std::uint8_t, 64> before;
  ScreenMemory screen = testing::patternedScreen();
  std::array<std::uint8_t, 64> after;
  GuardedScreen() {
    before.fill(kGuard);
    after.fill(kGuard);
  }
  bool intact() const {
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i] != kGuard || after[i] != kGuard) return false;
    return true;
  }
};

// Memory order, the row step 80, cells outside 0-1999 dropped.
template <class Visit>
void modelCells(long long row, long long col, long long rows, long long cols, Visit visit) {
  // A count below one runs no pass. When cols exceeds 80 the rows overlap, and the later one wins:
  // from row 1, column 1 with 100 columns, cell 80 is visited as word 80 and again as word 100.
  // The visiting order therefore matters for QREST.
  for (long long r = 0; r < rows; ++r)
    for (long long c = 0; c < cols; ++c) {
      // Row 25, column 79 is 24 * 80 + 78 = 1998, so a third column would be cell 2000 and is
      // dropped. The word index r * cols + c counts dropped cells as well, so the later words keep
      // their places in the area.
      const long long cell = (row - 1) * 80 + (col - 1) + r * 80 + c;
      if (cell >= 0 && cell < kScreenCells) visit(static_cast<std::size_t>(cell), r * cols + c);
    }
}

// Two large counts could ask for about a thousand million cells in a single call. Counts below one
// have nothing to visit and can always be modelled.
bool modelable(std::int16_t rows, std::int16_t cols) {
  return rows < 1 || cols < 1 || static_cast<long>(rows) * cols <= 20000;
}

TEST(DirectVideoRandom, AnyArgumentsStayInsideTheScreenAndTheArea) {
  // The fixed seed makes a failing call number repeatable.
  testing::RandomArguments args(20240611u);
  // One screen serves all the calls, so each starts from what the earlier ones left.
  GuardedScreen g;
  std::array<std::int16_t, 8001 + 64> buffer;
  for (int i = 0; i < 6000; ++i) {
    const std::int16_t row = args.next();
    const std::int16_t col = args.next();
    const std::int16_t rows = args.next();
    const std::int16_t cols = args.next();
    const std::int16_t ch = args.next();
    const std::int16_t attr = args.next();
    const std::size_t areaSize = args.pick(8002);
    buffer.fill(kAreaGuard);
    // An odd multiplier gives every word of the area a different 16-bit value, so a word that is
    // saved or restored in the wrong place shows up.
    for (std::size_t k = 0; k < areaSize; ++k) buffer[k] = static_cast<std::int16_t>(k * 7919 + 13);
    const std::array<std::int16_t, 8001 + 64> given = buffer;
    const std::span<std::int16_t> area(buffer.data(), areaSize);
    // The model must be copied before the call, because the expected result is worked out from the
    // old contents.
    ScreenMemory model = g.screen;
    const std::size_t op = args.pick(6);
    SCOPED_TRACE(::testing::Message() << "call " << i << " op " << op << " (" << row << ", " << col
                                      << ", " << rows << ", " << cols << ") area " << areaSize);
    // The text repeats one character, so these calls test where a text lands, not the order of its
    // letters.
    const std::string text(args.pick(120), static_cast<char>(ch));
    switch (op) {
      case 0:
        QPRINT(g.screen, row, col, text, attr);
        break;
      case 1:
        QPRINTC(g.screen, row, col, rows, text, attr);
        break;
      case 2:
        QFILL(g.screen, row, col, rows, cols, ch, attr);
        break;
      case 3:
        QATTR(g.screen, row, col, rows, cols, attr);
        break;
      case 4:
        QSAVE(g.screen, row, col, rows, cols, area);
        break;
      default:
        QREST(g.screen, row, col, rows, cols, std::span<const std::int16_t>(area));
        break;
    }
    ASSERT_TRUE(g.intact());
    for (std::size_t k = areaSize; k < buffer.size(); ++k) ASSERT_EQ(buffer[k], kAreaGuard) << k;
    if (op != 4) {
      ASSERT_EQ(buffer, given) << "only QSAVE writes the area";
    }
    // Rectangles too large to model get only the guard checks above. The next call copies the
    // screen afresh, so skipping here leaves no stale model.
    if (op >= 2 && !modelable(rows, cols)) continue;

    const auto lo = static_cast<std::uint8_t>(ch & 0xFF);
    const auto la = static_cast<std::uint8_t>(attr & 0xFF);
    auto put = [&](long long cell, std::uint8_t c, std::uint8_t a) {
      if (cell < 0 || cell >= kScreenCells) return;
      model.bytes[static_cast<std::size_t>(cell) * 2] = c;
      model.bytes[static_cast<std::size_t>(cell) * 2 + 1] = a;
    };
    std::array<std::int16_t, 8001 + 64> modelBuffer = given;
    const auto length = static_cast<long long>(text.size());
    if (op == 0) {
      for (long long k = 0; k < length; ++k) put((row - 1LL) * 80 + (col - 1) + k, lo, la);
    } else if (op == 1) {
      // QPRINTC takes its right column from `rows`. The middle is rounded down for negative sums
      // too: -3 gives (-3 - 1) / 2 = -2, where plain division would give -1.
      const long long sum = col + rows;
      const long long first = (sum >= 0 ? sum / 2 : (sum - 1) / 2) - length / 2;
      for (long long k = 0; k < length; ++k) put((row - 1LL) * 80 + (first - 1) + k, lo, la);
    }
    auto cellOp = [&](std::size_t cell, long long word) {
      if (op == 2) model.bytes[cell * 2] = lo;
      if (op == 2 || op == 3) model.bytes[cell * 2 + 1] = la;
      // The area's size limits only saving and restoring, so this comes after the fill and
      // attribute writes. Cells whose word lies past the end are neither saved nor restored.
      if (word >= static_cast<long long>(areaSize)) return;
      const auto w = static_cast<std::size_t>(word);
      // Unsigned, so that the shift for the attribute brings in zeros. A saved word holds the
      // character in its low byte and the attribute in its high byte: 'A' in 0x1F is 0x1F41.
      const auto saved = static_cast<std::uint16_t>(given[w]);
      if (op == 4)
        modelBuffer[w] =
            static_cast<std::int16_t>(model.bytes[cell * 2] | model.bytes[cell * 2 + 1] << 8);
      if (op == 5) {
        model.bytes[cell * 2] = static_cast<std::uint8_t>(saved & 0xFF);
        model.bytes[cell * 2 + 1] = static_cast<std::uint8_t>(saved >> 8);
      }
    };
    if (op >= 2) modelCells(row, col, rows, cols, cellOp);
    ASSERT_EQ(testing::changedCells(model, g.screen), std::vector<testing::Cell>{});
    // Also proves that QSAVE leaves the words of dropped cells as they were.
    ASSERT_EQ(buffer, modelBuffer);
  }
}

}  // namespace
}  // namespace korvat
