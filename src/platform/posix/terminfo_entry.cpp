#include "platform/posix/terminfo_entry.h"

// term.h defines macros by the hundred (lines, columns, bell...): it stays in
// this file alone.
#include <term.h>

namespace korvat {
namespace {

// The capability names are char*, not const char*, in the C interface. The
// names asked are all string capabilities, so a null is the only "not there".
bool hasString(const char* name) { return tigetstr(const_cast<char*>(name)) != nullptr; }

bool hasFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

int number(const char* name) { return tigetnum(const_cast<char*>(name)); }

constexpr int kFound = 0;  // curses.h's OK, which term.h leaves out

}  // namespace

std::optional<TerminfoCapabilities> readTerminfo(const std::string& term) {
  TERMINAL* const before = cur_term;
  int status = 0;
  // No descriptor: the entry is only read, the terminal neither asked nor set.
  if (setupterm(term.c_str(), -1, &status) != kFound) {
    set_curterm(before);
    return std::nullopt;
  }
  const TerminfoCapabilities caps{
      .backColourErase = hasFlag("bce"),
      .scrollRegion = hasString("csr"),
      .alternateScreen = hasString("smcup") && hasString("rmcup"),
      .colours = number("colors"),
  };
  del_curterm(set_curterm(before));
  return caps;
}

}  // namespace korvat
