#pragma once
// KORVAT's key-by-key session (as typed_keys.h has it) inside a real tmux: a
// server of its own on a socket in a temporary folder, 80 x 25, the status
// line off, korvat run in the pane under strace, so that what is counted is
// what korvat itself writes to its terminal, not what tmux draws.

#include <string>

#include "pty/figures.h"

namespace korvat::bench {

// One session under TERM `term` (tmux's default-terminal); adds one sample of
// the session's bytes. Throws when tmux will not run the session.
void measureTmuxSession(const std::string& korvat, const std::string& tmux,
                        const std::string& strace, const std::string& term, Samples& samples);

}  // namespace korvat::bench
