#pragma once
// What both faces of a run, the screen and --batch, need of the process before
// they write: a write that cannot be done (its reader gone, a file size limit)
// fails with EPIPE or EFBIG, for the writer to report and cut back to its last
// whole line, instead of a signal ending the process in the middle of a line.

#include <signal.h>

#include <array>

namespace korvat {

// The signals a failed write would raise; ignored by both faces.
inline constexpr std::array kWriteFailureSignals{SIGPIPE, SIGXFSZ};

// kWriteFailureSignals ignored. For --batch: the screen face needs no call,
// the terminal's handlers take the same two signals, and give a command them
// back as they were found.
void setUpProcessForWrites();

}  // namespace korvat
