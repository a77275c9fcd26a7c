#pragma once
// One key as the PC keyboard delivers it: a character, or character 0 and a scan
// code for an extended key. A mouse event (the left button going down or up,
// a wheel step) rides in the same type-ahead so that it keeps its place among
// the keys.

#include <cstdint>
#include <string>

namespace korvat {

struct Key {
  enum class Kind : std::uint8_t {
    Char,
    Extended,
    MousePress,
    MouseRelease,
    MouseWheelUp,
    MouseWheelDown
  };
  Kind kind = Kind::Char;
  std::uint8_t code = 0;  // the character, or the scan code of an extended key
  std::uint8_t row = 0;   // mouse events: 1-based screen cell
  std::uint8_t col = 0;

  static Key ch(std::uint8_t c) { return Key{Kind::Char, c, 0, 0}; }
  static Key extended(std::uint8_t scan) { return Key{Kind::Extended, scan, 0, 0}; }

  bool isMouse() const { return kind != Kind::Char && kind != Kind::Extended; }

  // The text the non-waiting key read gives: one character, or "\0" + scan code.
  std::string text() const {
    if (kind == Kind::Char) return std::string(1, static_cast<char>(code));
    if (kind == Kind::Extended) return std::string{'\0', static_cast<char>(code)};
    return {};
  }

  bool operator==(const Key&) const = default;
};

// Scan codes of the extended keys the program knows.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
                              kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
                              kF11 = 133, kF12 = 134;
}  // namespace scan

// Characters of the keys that edit and choose.
namespace ch {
inline constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEsc = 27;
}  // namespace ch

}  // namespace korvat
