#pragma once
// The compiled terminfo entry (term(5)) read for the few capabilities the
// presenter goes by: the legacy format with 16-bit numbers and the one with
// 32-bit numbers. Pure: bytes in, capabilities out.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/vt/terminal_profile.h"

namespace korvat {

// None for anything that is not a whole, well-formed entry: a bad magic
// number, a count beyond the standard capabilities, a section or string
// offset past the end, a string without its terminating NUL. The extended
// section that may follow the string table is ignored.
std::optional<TerminfoCapabilities> parseTerminfo(std::span<const std::uint8_t> entry);

}  // namespace korvat
