#pragma once
// Text from outside (a file name, an argument, a directory) as a message shows
// it: what was given, but never a byte that could drive the terminal.

#include <string>
#include <string_view>

namespace korvat {

// Control bytes, C1 controls and bytes that are not UTF-8 escaped (\n, \t,
// \033, \xff), a backslash doubled; with `asciiOnly` every byte above 7Fh too,
// for a screen that is not UTF-8.
std::string shownText(std::string_view text, bool asciiOnly = false);

// shownText between single quotes, as a complaint names what it is about.
std::string quotedText(std::string_view text);

}  // namespace korvat
