#pragma once
// A key that comes after a pause finds the caches and the TLB cold, and its
// few thousand instructions wait on a few hundred misses, one after another.
// Asking for the memory a key runs in, all at once as the key comes in, lets
// those misses overlap: the code laid out first by the link (between the
// marker functions that tools/hot-functions places in cmake/hot_functions.txt)
// and the stack from the reading frame up to the session's, where the screen
// memory and the terminal live. The code of a typed character comes first;
// that of the other keys most often struck (Enter, Backspace) after it, asked
// for only when the read is not one printable character.

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace korvat {

// The session's objects on the stack (the terminal, the machine): the stack
// a key touches ends at the end of the highest of them.
void markHotStack(std::initializer_list<std::pair<const void*, std::size_t>> objects);

// Prefetches the code and the stack a key runs in: that of a typed character
// only, or that of the other common keys too. About 650 prefetches for a
// typed character, 1,400 for other keys: cheap beside the misses they spare.
void warmHotMemory(bool typedCharacter);

}  // namespace korvat
