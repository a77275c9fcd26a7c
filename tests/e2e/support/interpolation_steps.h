#pragma once
// Driving an interpolation run from the keyboard: the prompts as the screen
// shows them, the worked example's answers and what they leave in INT_DATA.

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "support/pty_session.h"

namespace korvat::e2e {

// The five prompts of one entry, in the order they are asked.
inline constexpr std::array<std::string_view, 5> kPrompts = {
    "ENTER LOWER DF NUMBER", "ENTER UPPER DF NUMBER", "ENTER LOWER T VALUE", "ENTER UPPER T VALUE",
    "ENTER DF FOR DESIRED T"};

// Rows 20 / 2.086 and 30 / 2.042 of a t table, asked for DF 25.
inline constexpr std::array<std::string_view, 5> kExampleAnswers = {"20", "30", "2.086", "2.042",
                                                                    "25"};
inline constexpr std::string_view kExampleLine = "  25.000       2.064";
inline constexpr std::string_view kReportHeader = "   DF        T_VAL\r\n";

// Patience for a step of a run: the 4 s pause after it ends, and slow builds.
inline constexpr std::chrono::milliseconds kRunStep{20000};

// What INT_DATA holds after `entries` worked examples.
std::string exampleReport(int entries);

// The prompt waits for its answer: it stands on row 24 followed by "? " and
// what has been typed, with the cursor right after them.
bool asking(const VirtualTerminal& screen, std::string_view prompt, std::string_view typed = "");
// An entry's result is shown and the run waits for a key.
bool awaitingKey(const VirtualTerminal& screen);
// The whole main menu is open with the bar on item.
bool menuOpenOn(const VirtualTerminal& screen, int item);

bool waitForMenu(PtySession& s, int item, std::chrono::milliseconds timeout = kRunStep);
// At the menu with the bar on item 1: starts a run and waits for its first prompt.
bool startRun(PtySession& s, std::chrono::milliseconds timeout = kRunStep);
// At an entry's first prompt: answers the first `count` prompts with the worked example.
bool answerPrompts(PtySession& s, int count, std::chrono::milliseconds timeout = kRunStep);
// At an entry's first prompt: answers all five and waits for the key wait.
bool completeEntry(PtySession& s, std::chrono::milliseconds timeout = kRunStep);
// At the key wait: strikes a key and waits for the next entry's first prompt.
bool nextEntry(PtySession& s, std::chrono::milliseconds timeout = kRunStep);
// At the start of a run: `entries` worked examples, ending at the last one's key wait.
bool completeEntries(PtySession& s, int entries, std::chrono::milliseconds timeout = kRunStep);

}  // namespace korvat::e2e
