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
// figure, and one of the echo for every character typed. For KORVAT, the CPU
// a key of its entries (schedstat), and where `settings.echoKeys` names the
// echo program, each key typed into it too, right after, and the two CPUs' ratio.
void measureTypedKeys(const Program& program, const RunSettings& settings, Samples& samples);

// callgrind on KORVAT (`program`: its dynamically linked build) over sessions
// typed key by key: the user instructions of an entry and of a typed character.
void measureTypedInstructions(const Program& program, const std::string& valgrind,
                              Samples& samples);

}  // namespace korvat::bench
