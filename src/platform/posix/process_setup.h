#pragma once
// What both faces of a run, the screen and --batch, need of the process before
// they write: a write that cannot be done (its reader gone, a file size limit)
// fails with EPIPE or EFBIG, for the writer to report and cut back to its last
// whole line, instead of a signal ending the process in the middle of a line.

namespace korvat {

// SIGPIPE and SIGXFSZ ignored. For --batch: the screen face needs no call,
// the terminal's handlers take the same two signals, and give a command them
// back as they were found.
void setUpProcessForWrites();

}  // namespace korvat
