#pragma once
// The tty's line settings: the user's kept to be put back exactly, and raw mode
// for the program.

#include <termios.h>

namespace korvat {

// No echo, no line editing, no signals from keys, no flow control, no CR/NL
// translation either way (the program writes CR LF itself); reads return as
// soon as one byte is there.
termios rawModeFrom(const termios& normal);

// The input side of `normal` on the output side of `raw`, without echo: keys
// struck are held in lines as the user's shell would take them (CR made NL,
// Ctrl+C a SIGINT), and nothing shows on the program's screen. Ctrl+\ and
// Ctrl+Z stay keys for the shell, so that neither can dump core or stop the
// program behind its screen.
termios commandInputModeFrom(const termios& normal, const termios& raw);

// tcsetattr() after the output already written has gone out; false on failure.
bool setModesAfterOutput(int fd, const termios& modes);

// tcsetattr() at once, for a terminal whose output does not drain.
bool setModesNow(int fd, const termios& modes);

// Output written but not yet taken by the terminal: dropped.
void discardPendingOutput(int fd);

// Input typed but not read: dropped, so it does not reach the user's shell.
void discardPendingInput(int fd);

}  // namespace korvat
