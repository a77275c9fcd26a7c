// The terminal's undo steps: put back last first, each once, whether by an
// unwind (a command, a signal) or by the teardown at the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/undo_stack.h"

namespace korvat {
namespace {

TEST(UndoStack, UndoesLastFirstAndEachStepOnce) {
  const struct {
    const char* name;
    bool unwoundBeforeTheEnd;
  } cases[] = {{"unwound, then torn down", true}, {"torn down only", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string undone;
    {
      UndoStack stack;
      for (const char step : std::string("abc")) stack.push([&undone, step] { undone += step; });
      if (c.unwoundBeforeTheEnd) {
        stack.unwind();
        EXPECT_TRUE(stack.empty());
        stack.unwind();
      }
    }
    EXPECT_EQ(undone, "cba");
  }
}

}  // namespace
}  // namespace korvat
