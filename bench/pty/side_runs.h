#pragma once
// Short runs beside the main one: the raw pty reader a paste is set against,
// KORVAT's Esc on a terminal that knows the keyboard protocol, and KORVAT's
// instructions per pasted byte under callgrind.

#include <string>

#include "pty/figures.h"
#include "pty/program_run.h"

namespace korvat::bench {

// A megabyte of digits, as a paste of numbers would bring.
std::string megabyteOfDigits();

// `bytes` written at once to the raw reader; adds its figures and returns the
// time from the write to its answer, in ms.
double measureRawReader(const std::string& reader, const std::string& bytes, Samples& samples);

// A lone Esc at the menu of a terminal that answers the protocol's query.
void measureProtocolEsc(const Program& program, Samples& samples);

// callgrind's count of user instructions for a run with a megabyte pasted into
// a prompt, less the same run without it, per pasted byte. `program.argv` is
// the dynamically linked build, which valgrind can follow.
void measureInstructions(const Program& program, const std::string& valgrind, Samples& samples);

}  // namespace korvat::bench
