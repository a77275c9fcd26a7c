#pragma once
// Set-up as a stack of undo steps: each step that changes the terminal pushes
// what puts it back, and one unwind serves the exit, a command and a signal.

#include <functional>
#include <utility>
#include <vector>

namespace korvat {

class UndoStack {
 public:
  UndoStack() = default;
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;
  ~UndoStack() { unwind(); }

  void push(std::function<void()> undo) { steps_.push_back(std::move(undo)); }

  // Runs the steps, last first; each runs once.
  void unwind() {
    while (!steps_.empty()) {
      std::function<void()> step = std::move(steps_.back());
      steps_.pop_back();
      step();
    }
  }

  bool empty() const { return steps_.empty(); }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace korvat
