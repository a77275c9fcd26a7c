#pragma once
// Terminal bytes spelt out for failure messages: ESC as \e, other control bytes
// and bytes past ASCII as \xHH, everything else as it is.

#include <string>
#include <string_view>

namespace korvat::testing {

std::string spelt(std::string_view bytes);

}  // namespace korvat::testing
