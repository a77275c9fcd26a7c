/*
 * Keeps the samples of each figure and prints them as two text tables, one column for each
 * program. Samples holds a list of values by figure, and its lookups give nothing where there is
 * no sample, which the tables show as "-". printTable walks kRows twice, first for medians, ratios
 * and goals, then for the lowest and highest sample. Both passes leave out a row for which no
 * program has a value, and both rely on header using the same widths and program order as the rows
 * below it.
 */
#include "pty/figures.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>

namespace korvat::bench {
namespace {

// How one figure is printed. The goal is text put in the last column as it stands; nothing here
// compares it with a measured value, so "<= peers" is as good as a number.
struct Row {
  Figure figure;
  const char* label;
  const char* goal;
  int decimals;
};

// The order here is the order of the printed rows, whatever the order of the enum. A figure with
// no row can still be sampled but is not printed. Leading spaces in a label set it under the row
// above.
constexpr Row kRows[] = {
    {Figure::FirstFrameMs, "start -> first window frame, ms", "<= 10", 2},
    {Figure::FirstFrameBytes, "  bytes up to it", "", 0},
    {Figure::FirstFrameChunks, "  reads up to it", "", 0},
    {Figure::FirstScreenMs, "start -> first screen complete, ms", "", 2},
    {Figure::FirstScreenBytes, "  first screen bytes", "", 0},
    {Figure::FirstScreenChunks, "  first screen reads", "", 0},
    {Figure::MenuMs, "start -> menu complete, ms", "", 2},
    {Figure::MenuBytes, "  menu bytes", "", 0},
    {Figure::MenuChunks, "  menu reads", "", 0},
    {Figure::BarBytes, "one bar move, bytes", "<= 90", 0},
    {Figure::BarChunks, "one bar move, reads", "1", 0},
    {Figure::KeyToLastByteMs, "key -> last byte, ms", "<= peers", 3},
    {Figure::RepaintBytes, "full menu screen (resize), bytes", "<= 800", 0},
    {Figure::RepaintChunks, "full menu screen (resize), reads", "1", 0},
    {Figure::EscMs, "lone Esc -> response, ms", "<= 25", 1},
    {Figure::EscProtocolMs, "  with the keyboard protocol, ms", "<= 1", 2},
    {Figure::EntryBytes, "typed entry (5 answers+result+key), B", "<= 500", 0},
    {Figure::EntryFrames, "  frames", "", 0},
    {Figure::EntryReads, "  reads", "", 0},
    {Figure::EchoBytes, "key by key: echoed character, B", "<= 2", 0},
    {Figure::BackspaceBytes, "key by key: Backspace, B", "<= 4", 0},
    {Figure::KeyEntryBytes, "key by key: entry, B", "<= 345", 0},
    {Figure::KeyEntryFrames, "  frames", "", 0},
    {Figure::SessionBytes, "key by key: 10-entry session, B", "<= 6700", 0},
    {Figure::TmuxSessionBytes, "  the same in a real tmux, B", "<= 1.1 x", 0},
    {Figure::KeyCpuUs, "key by key: CPU a key (schedstat), us", "", 1},
    {Figure::EchoKeyCpuUs, "  the echo program's, us", "", 1},
    {Figure::KeyCpuRatio, "  KORVAT / echo", "<= 1.3", 2},
    {Figure::CharCpuRatio, "    a typed character", "", 2},
    {Figure::EnterCpuRatio, "    an answer's Enter", "", 2},
    {Figure::ResultCpuRatio, "    the result's Enter", "", 2},
    {Figure::AfterCpuRatio, "    the key after the result", "", 2},
    {Figure::InstructionsPerEntry, "callgrind: instructions an entry", "<= 400000", 0},
    {Figure::InstructionsPerChar, "callgrind: instructions a character", "<= 15000", 0},
    {Figure::IdleCpuMs, "idle at menu: CPU (ticks), ms", "0", 0},
    {Figure::IdleRunMs, "idle at menu: CPU (schedstat), ms", "", 3},
    {Figure::IdleSwitches, "idle at menu: context switches", "<= 10", 0},
    {Figure::IdleBytes, "idle at menu: bytes written", "0", 0},
    {Figure::PeakRssKb, "peak RSS (VmHWM), KB", "<= 2000", 0},
    {Figure::MaxRssKb, "peak RSS (wait4 ru_maxrss), KB", "", 0},
    {Figure::PrivateDirtyKb, "at menu: private (Private_Dirty), KB", "<= 100", 0},
    {Figure::PssKb, "at menu: proportional (Pss), KB", "", 0},
    {Figure::PrivateDirtyEndKb, "at end: private (Private_Dirty), KB", "", 0},
    {Figure::PssEndKb, "at end: proportional (Pss), KB", "", 0},
    {Figure::PasteCpuMs, "100-entry paste: CPU (ticks), ms", "< 50", 0},
    {Figure::PasteRunMs, "100-entry paste: CPU (schedstat), ms", "< 50", 1},
    {Figure::PasteWallMs, "100-entry paste: wall, ms", "", 1},
    {Figure::MegabyteWallMs, "1 MiB into a prompt: to last byte, ms", "", 1},
    {Figure::RawReaderWallMs, "  into a raw pty reader, ms", "", 1},
    {Figure::MegabyteRatio, "  prompt / raw reader", "<= 2", 2},
    {Figure::MegabyteRunMs, "  CPU (schedstat), ms", "", 1},
    {Figure::RawReaderRunMs, "  raw reader's CPU (schedstat), ms", "", 1},
    {Figure::MegabyteNsPerByte, "  CPU per pasted byte, ns", "", 2},
    {Figure::InstructionsPerByte, "  instructions per pasted byte", "<= 60", 1},
    {Figure::TracedFirstFrameWrites, "strace: writes to first frame", "", 0},
    {Figure::TracedFirstScreenWrites, "strace: first screen writes", "", 0},
    {Figure::TracedMenuWrites, "strace: menu writes", "", 0},
    {Figure::TracedBarWrites, "strace: bar move writes", "1", 0},
    {Figure::TracedBarBytes, "strace: bar move bytes", "<= 90", 0},
    {Figure::TracedRepaintWrites, "strace: full repaint writes", "1", 0},
    {Figure::TracedRepaintBytes, "strace: full repaint bytes", "<= 800", 0},
};

// Widths are minimums: setw pads but does not cut. The longest labels have 37 characters, so 38
// leaves a space; a longer one would push its row out of line with the header.
constexpr int kLabelWidth = 38;
constexpr int kCellWidth = 11;
constexpr int kRatioWidth = 17;
constexpr int kSpreadWidth = 17;

std::string number(std::optional<double> v, int decimals) {
  if (!v) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *v);
  return text;
}

// Ours divided by theirs, so 90 against 120 gives "0.75x". A zero on their side is handled first:
// "=" if ours is zero too, otherwise "-", as there is no ratio to show.
std::string ratio(std::optional<double> ours, std::optional<double> theirs) {
  if (!ours || !theirs) return "-";
  if (*theirs == 0) return *ours == 0 ? "=" : "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", *ours / *theirs);
  return text;
}

// Samples of 2, 5 and 3 give "2-5" and equal samples give one number. A minimum implies a maximum,
// so testing the first is enough before both are dereferenced.
std::string spread(const Samples& s, Figure f, int decimals) {
  if (!s.min(f)) return "-";
  if (*s.min(f) == *s.max(f)) return number(s.min(f), decimals);
  return number(s.min(f), decimals) + "-" + number(s.max(f), decimals);
}

// The ratio columns start at index 1 because the first program is the one set against the others.
void header(std::ostream& out, const std::vector<ProgramSamples>& programs, bool ratios) {
  const int width = ratios ? kCellWidth : kSpreadWidth;
  out << std::left << std::setw(kLabelWidth) << "figure";
  for (const ProgramSamples& p : programs) out << std::right << std::setw(width) << p.name;
  if (ratios) {
    for (std::size_t i = 1; i < programs.size(); ++i) {
      out << std::setw(kRatioWidth) << (programs[0].name + "/" + programs[i].name);
    }
    out << std::setw(kCellWidth) << "goal";
  }
  out << "\n";
}

// One program with a sample keeps the row; the others then show "-" in it.
bool anyValue(const std::vector<ProgramSamples>& programs, Figure f) {
  return std::any_of(programs.begin(), programs.end(),
                     [f](const ProgramSamples& p) { return p.samples.median(f).has_value(); });
}

}  // namespace

// An absent key and an empty list both become a null pointer, so callers that get a list can take
// its median or extremes without a size check.
const std::vector<double>* Samples::find(Figure f) const {
  const auto it = values_.find(f);
  return it == values_.end() || it->second.empty() ? nullptr : &it->second;
}

// Appends, so the samples already held stay. measureRun uses this to add a run's samples only once
// the whole run has succeeded.
void Samples::addAll(const Samples& other) {
  for (const auto& [f, values] : other.values_) {
    std::vector<double>& mine = values_[f];
    mine.insert(mine.end(), values.begin(), values.end());
  }
}

// Takes a copy because it sorts, leaving the caller's samples in the order they were added. The
// list must not be empty: the even branch would index before its start. 3, 1, 2 gives 2; 4, 1, 3,
// 2 gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<double> Samples::median(Figure f) const {
  const std::vector<double>* v = find(f);
  if (v == nullptr) return std::nullopt;
  // Qualified because the member of the same name hides the free function here.
  return bench::median(*v);
}

std::optional<double> Samples::min(Figure f) const {
  const std::vector<double>* v = find(f);
  if (v == nullptr) return std::nullopt;
  return *std::min_element(v->begin(), v->end());
}

std::optional<double> Samples::max(Figure f) const {
  const std::vector<double>* v = find(f);
  if (v == nullptr) return std::nullopt;
  return *std::max_element(v->begin(), v->end());
}

// Needs at least one program, as programs[0] is read without a check. The number of runs only goes
// into the heading: medians are taken over the stored samples, and a figure such as BarBytes has
// one for each move, not one for each run.
void printTable(std::ostream& out, const std::vector<ProgramSamples>& programs, int runs) {
  out << "\nMedians of " << runs << " runs each:\n\n";
  header(out, programs, true);
  for (const Row& row : kRows) {
    if (!anyValue(programs, row.figure)) continue;
    // Left and right stay set on the stream until changed, while setw holds for one item. So each
    // row returns to left for its label, and each cell sets its width again.
    out << std::left << std::setw(kLabelWidth) << row.label << std::right;
    const std::optional<double> ours = programs[0].samples.median(row.figure);
    for (const ProgramSamples& p : programs)
      out << std::setw(kCellWidth) << number(p.samples.median(row.figure), row.decimals);
    // Divides one median by the other, unlike rows such as KeyCpuRatio, whose samples are already
    // ratios taken within a run.
    for (std::size_t i = 1; i < programs.size(); ++i)
      out << std::setw(kRatioWidth) << ratio(ours, programs[i].samples.median(row.figure));
    out << std::setw(kCellWidth) << row.goal << "\n";
  }
  out << "\nSpread (lowest-highest sample):\n\n";
  header(out, programs, false);
  for (const Row& row : kRows) {
    if (!anyValue(programs, row.figure)) continue;
    out << std::left << std::setw(kLabelWidth) << row.label << std::right;
    for (const ProgramSamples& p : programs)
      out << std::setw(kSpreadWidth) << spread(p.samples, row.figure, row.decimals);
    out << "\n";
  }
}

}  // namespace korvat::bench
