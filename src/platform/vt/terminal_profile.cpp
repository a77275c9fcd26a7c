#include "platform/vt/terminal_profile.h"

#include <algorithm>
#include <cctype>

namespace korvat {
namespace {

// How a terminal known by its answers fills what it erases and what scrolls in.
struct Fills {
  bool erase = true;
  bool scroll = true;
};

constexpr Fills kBoth{};
constexpr Fills kEraseOnly{.erase = true, .scroll = false};  // kitty: rows scroll in plain
constexpr Fills kNeither{.erase = false, .scroll = false};   // GNU screen by default

// XTVERSION's text begins with the terminal's name.
struct VersionName {
  std::string_view prefix;  // compared without case
  Fills fills;
};
constexpr VersionName kVersionNames[] = {
    {"xterm(", kBoth}, {"vte(", kBoth},     {"tmux ", kBoth},     {"konsole ", kBoth},
    {"foot(", kBoth},  {"wezterm ", kBoth}, {"alacritty", kBoth}, {"kitty(", kEraseOnly},
};

// The secondary device attributes' Pp, for terminals that name no version.
struct SecondaryKind {
  std::uint16_t kind;
  Fills fills;
};
constexpr SecondaryKind kSecondaryKinds[] = {
    {41, kBoth},     // xterm
    {84, kBoth},     // tmux ('T')
    {83, kNeither},  // GNU screen ('S')
};
constexpr std::uint16_t kVteKind = 65;  // VTE answers 65 ; version ; 1

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
           return p == std::tolower(static_cast<unsigned char>(t));
         });
}

// What the terminal's answers (and TMUX, which tmux sets in its panes) make it
// known as; nothing for a terminal that said nothing recognised.
std::optional<Fills> knownFills(const TerminalFacts& facts) {
  const TerminalAnswers& a = facts.answers;
  for (const VersionName& name : kVersionNames) {
    if (startsWithNoCase(a.version(), name.prefix)) return name.fills;
  }
  if (a.secondaryAnswered) {
    for (const SecondaryKind& kind : kSecondaryKinds) {
      if (a.secondaryKind == kind.kind) return kind.fills;
    }
    if (a.secondaryKind == kVteKind && a.secondaryExtra == 1) return kBoth;
  }
  if (facts.insideTmux) return kBoth;
  return std::nullopt;
}

// The built-in rules, for a TERM this machine has no entry for.
void applyNameRules(std::string_view term, TerminalProfile& profile) {
  // GNU screen and tmux erase to their default colours, and kitty fills rows
  // that scroll in with them.
  for (const std::string_view name : {"screen", "tmux"}) {
    if (isOfFamily(term, name)) profile.eraseFills = profile.scrollFills = false;
  }
  if (isOfFamily(term, "xterm-kitty")) profile.scrollFills = false;
  // ANSI.SYS and its kin, the Sun console and the VT52 have no scroll region.
  for (const std::string_view name : {"ansi", "pcansi", "sun", "vt52", "cons25"}) {
    if (isOfFamily(term, name)) profile.scrollRegion = false;
  }
}

// What the entry says, and nothing it does not: no bce, no filling in colour.
void applyEntry(const TerminfoCapabilities& caps, TerminalProfile& profile) {
  profile.eraseFills = profile.scrollFills = caps.backColourErase;
  profile.scrollRegion = caps.scrollRegion;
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

bool namesLinuxConsole(std::string_view term) { return term.starts_with("linux"); }

TerminalProfile profileFor(const TerminalFacts& facts) {
  TerminalProfile profile;
  // The Linux console knows no synchronized output, its fonts lack the
  // pictures for the control codes, its bright colours are bold ones, and its
  // font sets its size.
  if (namesLinuxConsole(facts.term)) {
    profile.synchronizedOutput = false;
    profile.asciiOnly = true;
    profile.brightIsBold = true;
    profile.consoleFont = true;
  }
  // A terminal that decodes UTF-8 shows it whatever the locale says.
  profile.sevenBit = !facts.utf8 && facts.answers.cursor != kUtf8ProbeDecoded;
  profile.noColour = facts.noColour;
  if (facts.terminfo) {
    applyEntry(*facts.terminfo, profile);
  } else {
    applyNameRules(facts.term, profile);
  }
  if (const std::optional<Fills> fills = knownFills(facts)) {
    profile.eraseFills = fills->erase;
    profile.scrollFills = fills->scroll;
  }
  return profile;
}

}  // namespace korvat
