/*
 * Gives tests the byte strings to send for named keys, with fkey() and ctrl() for the numbered and
 * control ones. ctrl() keeps the low five bits, so 'C' (0x43) and 'c' (0x63) both give 0x03.
 */
#pragma once

#include <array>
#include <string_view>

// The bytes an xterm sends for the keys a test presses.
namespace korvat::e2e::keys {

inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kPgUp = "\x1b[5~";
inline constexpr std::string_view kPgDn = "\x1b[6~";
inline constexpr std::string_view kIns = "\x1b[2~";
inline constexpr std::string_view kDel = "\x1b[3~";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kTab = "\t";
// DEL, not BS (0x08).
inline constexpr std::string_view kBackspace = "\x7f";

// Index 0 is F1. The numbers in the sequences skip 16 and 22, so they cannot be computed from n.
// fkey(0) and fkey(13) throw from at().
inline constexpr std::array<std::string_view, 12> kFunction = {
    "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
    "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};

// F1 is fkey(1).
constexpr std::string_view fkey(int n) { return kFunction.at(static_cast<std::size_t>(n - 1)); }

// Ctrl+C is ctrl('C').
constexpr char ctrl(char letter) { return static_cast<char>(letter & 0x1f); }

}  // namespace korvat::e2e::keys
