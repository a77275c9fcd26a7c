#pragma once
// The process's signals while it runs on the terminal. INT, WINCH, CHLD and every
// signal whose default quietly ends the process (TERM, HUP, USR1, ALRM, the
// real-time ones, ...) only leave a note and wake a self-pipe; the main flow
// acts on the notes. XFSZ and PIPE are ignored, so a size limit or a closed
// pipe comes back as an error from write(). Crash signals (SEGV, ABRT, QUIT,
// ...) put the terminal back with async-signal-safe calls only, on a stack of
// their own so that a stack overflow can too, then let the signal take its
// course. TSTP is noted too, for the main flow to give the terminal back before
// the program stops; CONT is counted. A signal found ignored or handled at
// start, other than TERM, HUP, INT and the faults, is left as it was.

#include <termios.h>

#include <string_view>

namespace korvat {

struct SignalNotes {
  unsigned interrupts = 0;  // SIGINTs so far
  unsigned resizes = 0;     // SIGWINCHes so far
  int endSignal = 0;        // the first signal that ends the program, else 0
  unsigned stops = 0;       // SIGTSTPs caught so far
  unsigned continues = 0;   // SIGCONTs so far
};

// Installs the handlers; false (with errno) if the self-pipe cannot be made.
// A second call while installed does nothing.
bool installSignalHandlers();
// The same in two steps, so that the first frame need not wait for some fifty
// sigaction calls: begin takes the crash signals and holds every other one
// back (blocked, so none is lost), finish takes the rest and lets the held
// ones through. Until finish, no note is left and the self-pipe stays quiet.
bool beginSignalHandlers();
void finishSignalHandlers();
// Puts back the dispositions found at installation.
void removeSignalHandlers();

SignalNotes signalNotes();

// Readable after a note was left; drainSignalWake() empties it. -1 when not installed.
int signalWakeFd();
void drainSignalWake();

// How many notes of every kind were left so far: a look at them is due when
// it changed.
unsigned notesLeft();
// A descriptor a wait blocks in read() on, -1 for none. Each note from then on
// makes it non-blocking, so that the read returns, at once where the note came
// after the last look at notesLeft(); resumeBlockingReads() undoes that.
void interruptReadsOn(int fd);
void resumeBlockingReads();

// What a crash must put back: `text` (static storage) written to `outFd`, then
// `modes` set on `modesFd`. Armed while the terminal is in the program's modes.
void armEmergencyRestore(int outFd, int modesFd, const termios& modes, std::string_view text);
void disarmEmergencyRestore();

// Whether SIGTSTP is caught and noted (while the program holds the terminal)
// or takes its default course (while a command runs, so that a command stopped
// from the keyboard stops the program with it). Nothing while stops are not
// allowed.
void catchStops(bool catching);
// False when SIGTSTP was found ignored at start (a shell without job control)
// and when the program leads its session (started with no shell between it and
// the terminal): then the program does not stop itself either.
bool stopsAllowed();
// Stops the process group as SIGTSTP's default would; returns once continued.
void stopUntilContinued();

// In a child between fork() and exec(): every disposition the program changed
// back as it found it. Async-signal-safe.
void restoreSignalsForChild();

}  // namespace korvat
