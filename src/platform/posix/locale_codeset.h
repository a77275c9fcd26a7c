#pragma once
// Whether the terminal takes UTF-8, told by the locale's name as curses
// programs tell it. The program is linked statically and loads no locale
// data, so the name is all there is to go by.

#include <string_view>

namespace korvat {

// The locale that governs characters: LC_ALL, else LC_CTYPE, else LANG (the
// first one set and not empty); "" when none is.
std::string_view characterLocale();

// True when the locale's name names the UTF-8 codeset ("C.UTF-8",
// "en_US.utf8", "de_DE.UTF-8@euro", a bare "UTF-8"); false for C, POSIX, "",
// ISO-8859-x and every other codeset.
bool namesUtf8(std::string_view locale);

}  // namespace korvat
