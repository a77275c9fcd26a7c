/*
 * Drives an interpolation run by typing on a pseudo-terminal and watching the emulated screen. The
 * predicates read one screen state, and the step functions pass them to waitFor(), so a step types
 * only after the state it needs has appeared. Steps chain: startRun(), then completeEntry(), then
 * nextEntry() before each further entry. The first wait that times out makes the step return
 * false.
 */
#include "support/interpolation_steps.h"

#include "support/korvat_session.h"

namespace korvat::e2e {
namespace {

constexpr int kPromptRow = 24;
constexpr std::string_view kStrikeAnyKey = "STRIKE ANY KEY TO CONTINUE...";

}  // namespace

std::string exampleReport(int entries) {
  std::string report(kReportHeader);
  for (int i = 0; i < entries; ++i) {
    report += kExampleLine;
    report += "\r\n";
  }
  return report;
}

// The match is exact: after "ENTER LOWER DF NUMBER" (21 characters) and "? " the cursor must be at
// column 24, or 26 once "20" is typed.
bool asking(const VirtualTerminal& screen, std::string_view prompt, std::string_view typed) {
  std::string shown(prompt);
  shown += "? ";
  shown += typed;
  const std::string row = screen.rowText(kPromptRow);
  if (row.size() < shown.size() || row.compare(0, shown.size(), shown) != 0) return false;
  // Rejects a row with more on it than the expected answer.
  if (row.find_first_not_of(' ', shown.size()) != std::string::npos) return false;
  return screen.cursorPos() == ScreenPos{kPromptRow, static_cast<int>(shown.size()) + 1};
}

bool awaitingKey(const VirtualTerminal& screen) {
  return screen.rowText(kPromptRow - 1).starts_with(kStrikeAnyKey) &&
         screen.cursorPos() == ScreenPos{kPromptRow, 1};
}

bool menuOpenOn(const VirtualTerminal& screen, int item) { return menuBarItem(screen) == item; }

bool waitForMenu(PtySession& s, int item, std::chrono::milliseconds timeout) {
  return s.waitFor([item](const VirtualTerminal& t) { return menuOpenOn(t, item); }, timeout);
}

bool startRun(PtySession& s, std::chrono::milliseconds timeout) {
  s.enter();
  return s.waitFor([](const VirtualTerminal& t) { return asking(t, kPrompts[0]); }, timeout);
}

// Returns right after the last Enter, without waiting for its effect. A count above 5 throws from
// at().
bool answerPrompts(PtySession& s, int count, std::chrono::milliseconds timeout) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const std::string_view prompt = kPrompts.at(i);
    if (!s.waitFor([prompt](const VirtualTerminal& t) { return asking(t, prompt); }, timeout)) {
      return false;
    }
    s.text(kExampleAnswers.at(i));
    s.enter();
  }
  return true;
}

bool completeEntry(PtySession& s, std::chrono::milliseconds timeout) {
  return answerPrompts(s, static_cast<int>(kPrompts.size()), timeout) &&
         s.waitFor(awaitingKey, timeout);
}

bool nextEntry(PtySession& s, std::chrono::milliseconds timeout) {
  s.text(" ");
  return s.waitFor([](const VirtualTerminal& t) { return asking(t, kPrompts[0]); }, timeout);
}

// Zero entries return true without a key being sent.
bool completeEntries(PtySession& s, int entries, std::chrono::milliseconds timeout) {
  for (int i = 0; i < entries; ++i) {
    if ((i > 0 && !nextEntry(s, timeout)) || !completeEntry(s, timeout)) return false;
  }
  return true;
}

}  // namespace korvat::e2e
