#include "platform/vt/terminal_profile.h"

namespace korvat {
namespace {

// The built-in rules, for a TERM this machine has no entry for.
void applyNameRules(std::string_view term, TerminalProfile& profile) {
  // GNU screen and tmux erase to their default colours, and kitty fills rows
  // that scroll in with them: none erases in the current background.
  for (const std::string_view name : {"screen", "tmux", "xterm-kitty"}) {
    if (isOfFamily(term, name)) profile.backColourErase = false;
  }
  // ANSI.SYS and its kin, the Sun console and the VT52 have no scroll region.
  for (const std::string_view name : {"ansi", "pcansi", "sun", "vt52", "cons25"}) {
    if (isOfFamily(term, name)) profile.scrollRegion = false;
  }
  // The Linux console has a single screen.
  if (isOfFamily(term, "linux")) profile.alternateScreen = false;
}

// What the entry says, and nothing it does not: no bce, no erasing in colour.
void applyEntry(const TerminfoCapabilities& caps, TerminalProfile& profile) {
  profile.backColourErase = caps.backColourErase;
  profile.scrollRegion = caps.scrollRegion;
  profile.alternateScreen = caps.alternateScreen;
  // A terminal of fewer than the eight colours gets the rendition without them.
  if (caps.colours < 8) profile.noColour = true;
  // Eight colours and no more: the bright ones are the bold ones.
  if (caps.colours == 8) profile.brightIsBold = true;
}

}  // namespace

bool isOfFamily(std::string_view term, std::string_view name) {
  if (!term.starts_with(name)) return false;
  return term.size() == name.size() || term[name.size()] == '-' || term[name.size()] == '.';
}

TerminalProfile profileFor(const TerminalFacts& facts) {
  TerminalProfile profile;
  // The Linux console knows no synchronized output, its fonts lack the
  // pictures for the control codes, its bright colours are bold ones, and its
  // font sets its size.
  if (facts.term.starts_with("linux")) {
    profile.synchronizedOutput = false;
    profile.asciiOnly = true;
    profile.brightIsBold = true;
    profile.consoleFont = true;
  }
  profile.sevenBit = !facts.utf8;
  profile.noColour = facts.noColour;
  if (facts.terminfo) {
    applyEntry(*facts.terminfo, profile);
  } else {
    applyNameRules(facts.term, profile);
  }
  return profile;
}

}  // namespace korvat
