#include "platform/vt/terminal_profile.h"

#include <array>

namespace korvat {
namespace {

// The built-in rules, for a TERM this machine has no entry for.
void applyNameRules(std::string_view term, TerminalProfile& profile) {
  // GNU screen erases to its default colours, not the current background.
  if (isOfFamily(term, "screen")) profile.backColourErase = false;
  // ANSI.SYS and its kin, the Sun console and the VT52 have no scroll region.
  for (const std::string_view name : {"ansi", "pcansi", "sun", "vt52", "cons25"}) {
    if (isOfFamily(term, name)) profile.scrollRegion = false;
  }
}

}  // namespace

bool isOfFamily(std::string_view term, std::string_view name) {
  if (!term.starts_with(name)) return false;
  return term.size() == name.size() || term[name.size()] == '-' || term[name.size()] == '.';
}

TerminalProfile profileFor(const TerminalFacts& facts) {
  TerminalProfile profile;
  // The Linux console knows no synchronized output, and its fonts lack the
  // pictures for the control codes.
  if (facts.term.starts_with("linux")) {
    profile.synchronizedOutput = false;
    profile.asciiOnly = true;
  }
  applyNameRules(facts.term, profile);
  profile.sevenBit = !facts.utf8;
  profile.noColour = facts.noColour;
  return profile;
}

}  // namespace korvat
