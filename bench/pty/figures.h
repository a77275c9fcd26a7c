#pragma once
// The figures measured for one program, one sample a run, and the table that
// sets them side by side.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvat::bench {

enum class Figure {
  FirstFrameMs,  // start to the first frame showing a window
  FirstFrameBytes,
  FirstFrameChunks,
  FirstScreenMs,  // start to the first screenful, complete
  FirstScreenBytes,
  FirstScreenChunks,
  MenuMs,     // start to the menu, complete
  MenuBytes,  // what drew the menu (after the title, where there is one)
  MenuChunks,
  IdleCpuMs,  // at the menu, over the idle time
  IdleRunMs,
  IdleSwitches,
  IdleBytes,
  BarBytes,  // one bar move (every move of every run)
  BarChunks,
  KeyToLastByteMs,  // a run's median over its moves
  RepaintBytes,     // the whole menu screen after a resize
  RepaintChunks,
  EscMs,          // a lone Esc to the first response
  EscProtocolMs,  // the same where the terminal answers the keyboard protocol's query
  EntryBytes,     // one entry typed answer by answer: five answers, the result, the key
  EntryFrames,    // synchronized-output frames in it
  EntryReads,
  EchoBytes,             // typed key by key: one echoed character
  BackspaceBytes,        // a Backspace after a character
  KeyEntryBytes,         // a whole entry: five answers, the result, the key
  KeyEntryFrames,        // synchronized-output frames in it
  SessionBytes,          // start, title, menu, ten entries, 0, Exit
  TmuxSessionBytes,      // the same keys in a real tmux: what korvat wrote to its pane
  KeyCpuUs,              // CPU (schedstat) a key of the ten entries
  EchoKeyCpuUs,          // the same keys into a program that only echoes them, in the same run
  KeyCpuRatio,           // the two, a run's ratio
  CharCpuRatio,          // the same ratio for the typed characters only,
  EnterCpuRatio,         // the Enters that end the first four answers,
  ResultCpuRatio,        // the Enter that brings the result (and writes INT_DATA),
  AfterCpuRatio,         // the key after the result (the screen cleared, the first prompt)
  InstructionsPerEntry,  // callgrind, typed key by key: user instructions of an entry
  InstructionsPerChar,   // and of one typed character
  MegabyteWallMs,        // 1 MiB pasted into a prompt: from the write to the last byte
  MegabyteRunMs,         // its CPU time (schedstat)
  MegabyteNsPerByte,
  RawReaderWallMs,  // the same 1 MiB into a raw pty reader, in the same run
  RawReaderRunMs,
  MegabyteRatio,        // the two walls' ratio, a run's
  InstructionsPerByte,  // callgrind: user instructions per pasted byte
  PeakRssKb,            // VmHWM at the end
  MaxRssKb,             // ru_maxrss from wait4
  PrivateDirtyKb,       // Private_Dirty at the menu: memory no other user of the program shares
  PssKb,                // Pss at the menu
  PrivateDirtyEndKb,    // the same at the end (KORVAT: after the pastes)
  PssEndKb,
  PasteCpuMs,  // the 100-entry run typed ahead in one write
  PasteRunMs,
  PasteWallMs,
  TracedFirstFrameWrites,  // write() calls counted by strace
  TracedFirstScreenWrites,
  TracedMenuWrites,
  TracedBarWrites,
  TracedBarBytes,
  TracedRepaintWrites,
  TracedRepaintBytes,
};

class Samples {
 public:
  void add(Figure f, double value) { values_[f].push_back(value); }
  void addAll(const Samples& other);
  std::optional<double> median(Figure f) const;
  std::optional<double> min(Figure f) const;
  std::optional<double> max(Figure f) const;

 private:
  const std::vector<double>* find(Figure f) const;
  std::map<Figure, std::vector<double>> values_;
};

struct ProgramSamples {
  std::string name;
  Samples samples;
};

double median(std::vector<double> values);

// Medians of every figure, KORVAT's (the first program) ratio to each of the
// others, and the goals; then the spread of the runs.
void printTable(std::ostream& out, const std::vector<ProgramSamples>& programs, int runs);

}  // namespace korvat::bench
