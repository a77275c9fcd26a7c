#pragma once
// Formatted numeric output: single-precision values laid out by the "#" fields
// of a numeric template, and the console's plain printed form of a value that
// the layout starts from.

#include <span>
#include <string>
#include <string_view>

namespace korvat {

// The console's printed form of a stored single value: "-" or a blank, its
// digits, one blank. " .1000000014901161 ", " 25 ", "-1.5 ".
std::string numberText(float value);

// Lays the values out by the template's fields; literal text between fields is
// copied. A field is a run of "#" with at most one "." among them. More values
// than fields start the template again; the output stops at the first field
// left without a value, after the literal text before it.
std::string printUsing(std::string_view templ, std::span<const float> values);

}  // namespace korvat
