#pragma once

#include <termios.h>

#include <string>

namespace korvat::e2e {

// What changed between two terminal settings, by flag name ("c_lflag -ICANON -ECHO;
// c_cc[VMIN] 6 -> 1"); empty when they are the same. A test compares it with "" so
// a failure names what the program left behind.
std::string termiosDiff(const termios& before, const termios& after);

}  // namespace korvat::e2e
