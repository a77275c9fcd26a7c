#pragma once
// Whether another run holds a report file: what makes its opening for output
// fail with error 75 while the file itself would do.

#include <string>

namespace korvat {

// True when `path` is a plain file whose lock another process holds now.
bool heldByAnotherRun(const std::string& path);

}  // namespace korvat
