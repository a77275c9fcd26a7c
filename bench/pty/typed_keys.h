#pragma once
// Entries typed key by key, one key a write, each key's answer complete before
// the next: the bytes of an echoed character, of a Backspace, of a whole entry
// and of a whole session. KORVAT runs its own data entry; dialog the same keys
// in five input boxes an entry.

#include <string>

#include "pty/figures.h"
#include "pty/program_run.h"

namespace korvat::bench {

// One session of KORVAT, or of dialog (its menu in `program.argv`), under
// TERM `term` (empty: the harness's xterm-256color); adds one sample of each
// figure, and one of the echo for every character typed.
void measureTypedKeys(const Program& program, const RunSettings& settings, Samples& samples);

}  // namespace korvat::bench
