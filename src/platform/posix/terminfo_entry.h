#pragma once
// The few capabilities the presenter goes by, read from this machine's
// terminfo entry for a terminal name.

#include <optional>
#include <string>

#include "platform/vt/terminal_profile.h"

namespace korvat {

// None where the machine has no entry for `term` (a remote login's TERM the
// host does not know). The entry is read, asked and freed at once, so it
// holds no memory afterwards.
std::optional<TerminfoCapabilities> readTerminfo(const std::string& term);

}  // namespace korvat
