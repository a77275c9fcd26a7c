#pragma once
// The entry every session of the pty bench types: two neighbouring rows, their
// T values and the DF between them, each answer ended by Enter; a key follows
// the result. The key-by-key sessions, here and in tmux, type ten of them, so
// that their bytes can be set beside each other.

#include <string_view>

namespace korvat::bench {

inline constexpr std::string_view kExampleAnswers[] = {"20", "30", "2.086", "2.042", "25"};
inline constexpr int kSessionEntries = 10;

}  // namespace korvat::bench
