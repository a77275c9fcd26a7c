// The compiled entry read for its few capabilities, on entries the tests
// make: both number formats, capabilities present, absent and cancelled, and
// entries damaged in each way a count or an offset can be wrong.
#include "platform/vt/terminfo_parse.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/compiled_entry.h"

namespace korvat {
namespace {

using testing::CompiledEntry;
using testing::fieldOf;
using testing::setField;
using testing::spelt;
using testing::xtermLikeEntry;
using Bytes = std::vector<std::uint8_t>;

// The span only borrows the vector, which outlives the call.
std::optional<TerminfoCapabilities> parsed(const Bytes& bytes) {
  return parseTerminfo(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

// Starts from a fresh entry on each call, so one row's change cannot reach another.
CompiledEntry with(const std::function<void(CompiledEntry&)>& change) {
  CompiledEntry entry = xtermLikeEntry();
  change(entry);
  return entry;
}

// Where string `index`'s offset is in an entry of 16-bit numbers.
std::size_t offsetField(const Bytes& bytes, int index) {
  // Names and booleans are counted in bytes, and the numbers after them start on an even offset: a
  // sum of 51 is padded to 52, while 52 stays.
  const int before =
      fieldOf(bytes, testing::kNamesSizeField) + fieldOf(bytes, testing::kBooleanCountField);
  const std::size_t numbers = testing::kHeaderBytes + static_cast<std::size_t>(before + before % 2);
  // Two bytes a number, then two bytes for each string offset before the wanted one. With 32-bit
  // numbers the first step would be too short.
  return numbers + static_cast<std::size_t>(fieldOf(bytes, testing::kNumberCountField)) * 2 +
         static_cast<std::size_t>(index) * 2;
}

// `entry` is changed before it is turned into bytes, so its counts and offsets still agree with
// its contents; `damage` edits the finished bytes, so they no longer do. In `want`, a missing
// capability is left out, colors#-1 means no colour count, and "none" means the entry was refused.
TEST(TerminfoParse, CapabilitiesAsTheEntryHasThem) {
  const struct {
    const char* name;
    CompiledEntry entry;
    // Does nothing by default, so the loop can call it for every row.
    std::function<void(Bytes&)> damage = [](Bytes&) {};
    const char* want;
  } cases[] = {
      {.name = "all four, 16-bit numbers",
       .entry = xtermLikeEntry(),
       .want = "bce csr smcup/rmcup colors#8"},
      {.name = "32-bit numbers",
       .entry = with([](CompiledEntry& e) {
         e.wideNumbers = true;
         // 16777216 does not fit in 16 bits, so it only comes out right if all four bytes are
         // read.
         e.numbers[testing::kColorsNumber] = 0x1000000;
       }),
       .want = "bce csr smcup/rmcup colors#16777216"},
      {.name = "32-bit numbers, 256 colours",
       .entry = with([](CompiledEntry& e) {
         e.wideNumbers = true;
         e.numbers[testing::kColorsNumber] = 256;
       }),
       .want = "bce csr smcup/rmcup colors#256"},
      {.name = "nothing set", .entry = {}, .want = "colors#-1"},
      {.name = "bce false, colors and csr cancelled",
       .entry = with([](CompiledEntry& e) {
         e.booleans[testing::kBceFlag] = 0;
         // -2 marks a cancelled number, which is reported like an absent one, as -1.
         e.numbers[testing::kColorsNumber] = -2;
         e.strings.erase(testing::kCsrString);
         e.cancelledStrings.insert(testing::kCsrString);
       }),
       .want = "smcup/rmcup colors#-1"},
      {.name = "bce cancelled, smcup without rmcup",
       .entry = with([](CompiledEntry& e) {
         // A cancelled boolean is not zero, so a plain test for nonzero would wrongly report bce.
         e.booleans[testing::kBceFlag] = 0xFE;
         // The alternate screen counts only with both strings, one to enter and one to leave.
         e.strings.erase(testing::kRmcupString);
       }),
       .want = "csr colors#8"},
      {.name = "counts that end before the capabilities",
       .entry = with([](CompiledEntry& e) {
         // Each count equals the index of a capability, which puts that one just past the end. For
         // strings that drops rmcup, and the pair with it, while csr lies below it and stays.
         e.booleanCount = testing::kBceFlag;
         e.numberCount = testing::kColorsNumber;
         e.stringCount = testing::kRmcupString;
       }),
       .want = "csr colors#-1"},
      {.name = "names and booleans end on an even byte: no padding",
       .entry = with([](CompiledEntry& e) { e.names = "korvat-test|x"; }),
       .want = "bce csr smcup/rmcup colors#8"},
      {.name = "an extended section after the table",
       .entry = xtermLikeEntry(),
       .damage =
           [](Bytes& b) {
             // Bytes after the string table are ignored, not taken as damage.
             b.insert(b.end(), {0, 0, 2, 0, 1, 0, 0xFF, 0x7F});
           },
       .want = "bce csr smcup/rmcup colors#8"},
      {.name = "no strings at all",
       .entry = with([](CompiledEntry& e) {
         e.stringCount = 0;
         e.strings.clear();
       }),
       .want = "bce colors#8"},

      {.name = "a bad magic number",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { setField(b, 0, 0x1234); },
       .want = "none"},
      {.name = "the magic number big-endian",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { setField(b, 0, 0x1A01); },
       .want = "none"},
      {.name = "string count raised from 413 to 423",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { setField(b, testing::kStringCountField, 423); },
       .want = "none"},
      {.name = "string count one more: the table runs past the end",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { setField(b, testing::kStringCountField, 414); },
       .want = "none"},
      // Whole entries, but with more of a kind than there are standard capabilities.
      {.name = "45 booleans",
       .entry = with([](CompiledEntry& e) { e.booleanCount = 45; }),
       .want = "none"},
      {.name = "40 numbers",
       .entry = with([](CompiledEntry& e) { e.numberCount = 40; }),
       .want = "none"},
      {.name = "423 strings",
       .entry = with([](CompiledEntry& e) { e.stringCount = 423; }),
       .want = "none"},
      {.name = "a negative count",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { setField(b, testing::kNumberCountField, -1); },
       .want = "none"},
      {.name = "the table one byte larger than the entry holds",
       .entry = xtermLikeEntry(),
       .damage =
           [](Bytes& b) {
             // Claims one byte more than there is, the smallest overrun the size check must catch.
             setField(b, testing::kTableSizeField, fieldOf(b, testing::kTableSizeField) + 1);
           },
       .want = "none"},
      {.name = "an offset at the table's end",
       .entry = xtermLikeEntry(),
       .damage =
           [](Bytes& b) {
             // Offsets run from 0 to the table size less one, so the size itself is the first bad
             // value.
             setField(b, offsetField(b, testing::kCsrString), fieldOf(b, testing::kTableSizeField));
           },
       .want = "none"},
      {.name = "an offset below cancelled",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { setField(b, offsetField(b, 0), -3); },
       .want = "none"},
      {.name = "the last string without its NUL",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { b.back() = 'l'; },
       .want = "none"},
      {.name = "names without their NUL",
       .entry = xtermLikeEntry(),
       .damage =
           [](Bytes& b) {
             // The last byte of the names section, where their NUL belongs.
             b[testing::kHeaderBytes +
               static_cast<std::size_t>(fieldOf(b, testing::kNamesSizeField)) - 1] = 'x';
           },
       .want = "none"},
      {.name = "no names",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { setField(b, testing::kNamesSizeField, 0); },
       .want = "none"},
      {.name = "names and booleans end on an odd byte, no padding byte",
       .entry = with([](CompiledEntry& e) { e.padded = false; }),
       .want = "none"},
      {.name = "shorter than a header",
       .entry = xtermLikeEntry(),
       .damage = [](Bytes& b) { b.resize(testing::kHeaderBytes - 1); },
       .want = "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for this row, made before the damage so that the entry itself stays whole.
    Bytes bytes = c.entry.bytes();
    c.damage(bytes);
    EXPECT_EQ(spelt(parsed(bytes)), c.want);
  }
}

// Cut anywhere, an entry is no entry, in both formats.
TEST(TerminfoParse, EveryTruncatedEntryIsNone) {
  for (const bool wide : {false, true}) {
    CompiledEntry entry = xtermLikeEntry();
    entry.wideNumbers = wide;
    const Bytes whole = entry.bytes();
    // Without this, an entry that never parsed would pass every check below.
    ASSERT_TRUE(parsed(whole).has_value());
    // Runs from the empty entry to one byte short of the whole.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      // A vector of just the cut length, so the missing bytes do not sit behind the end of the
      // span.
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(parsed(cut).has_value()) << (wide ? "32-bit, " : "16-bit, ") << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace korvat
