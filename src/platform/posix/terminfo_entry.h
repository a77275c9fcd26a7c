#pragma once
// The few capabilities the presenter goes by, read from this machine's
// terminfo entry for a terminal name.

#include <optional>
#include <string>

#include "platform/vt/terminal_profile.h"

namespace korvat {

// The first well-formed entry for `term` in $TERMINFO, ~/.terminfo, each
// folder of $TERMINFO_DIRS (an empty one standing for the system's), then
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo, under the name's
// first letter or its two hex digits. None where there is no such entry (a
// remote login's TERM the host does not know), or where `term` is empty, ".."
// or holds a '/'. Only regular files of at most 64 KiB are read, and nothing
// blocks: a FIFO, a device, a folder or a corrupt file in its place is no
// entry, and the search goes on.
std::optional<TerminfoCapabilities> readTerminfo(const std::string& term);

}  // namespace korvat
