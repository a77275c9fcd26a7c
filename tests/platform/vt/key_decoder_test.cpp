#include "platform/vt/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_spelling.h"

namespace korvat {
namespace {

using std::chrono::milliseconds;
using namespace std::string_literals;

constexpr Instant kStart = std::chrono::seconds(100);

Instant at(int ms) { return kStart + milliseconds(ms); }

Key ext(std::uint8_t scanCode) { return Key::extended(scanCode); }
Key fKey(int n) {
  if (n == 11) return ext(scan::kF11);
  if (n == 12) return ext(scan::kF12);
  return ext(static_cast<std::uint8_t>(scan::kF1 + n - 1));
}
Key mouse(Key::Kind kind, std::uint8_t row, std::uint8_t col) { return Key{kind, 0, row, col}; }

const Key kUp = ext(scan::kUp), kDown = ext(scan::kDown), kLeft = ext(scan::kLeft),
          kRight = ext(scan::kRight), kHome = ext(scan::kHome), kEnd = ext(scan::kEnd),
          kPgUp = ext(scan::kPgUp), kPgDn = ext(scan::kPgDn), kIns = ext(scan::kIns),
          kDel = ext(scan::kDel), kEscKey = Key::ch(27), kEnter = Key::ch(13);

std::string describe(const Key& k) {
  auto cell = [&] { return "(" + std::to_string(k.row) + "," + std::to_string(k.col) + ")"; };
  switch (k.kind) {
    case Key::Kind::Char:
      if (k.code > 32 && k.code < 127) return std::string(1, static_cast<char>(k.code));
      return "ch" + std::to_string(k.code);
    case Key::Kind::Extended:
      return "ext" + std::to_string(k.code);
    case Key::Kind::MousePress:
      return "press" + cell();
    case Key::Kind::MouseRelease:
      return "release" + cell();
    case Key::Kind::MouseWheelUp:
      return "wheelUp" + cell();
    case Key::Kind::MouseWheelDown:
      return "wheelDown" + cell();
  }
  return "?";
}

std::string describe(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys) s += (s.empty() ? "" : " ") + describe(k);
  return s;
}

// Everything in one read, then time enough for a held Esc to come out.
std::vector<Key> decode(const std::string& bytes, bool mouseOn = false) {
  KeyDecoder d;
  d.setMouse(mouseOn);
  std::vector<Key> out;
  d.feed(bytes, at(0), out);
  d.expire(at(1000), out);
  return out;
}

struct Case {
  std::string input;
  std::vector<Key> expected;
};

void expectAll(const std::vector<Case>& cases, bool mouseOn = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::spelt(c.input));
    EXPECT_EQ(describe(decode(c.input, mouseOn)), describe(c.expected));
  }
}

// Every key in every form a terminal sends it in.
struct Form {
  std::string bytes;
  Key key;
  bool takesModifier = true;  // xterm puts ;m (CSI) or m (SS3) before the final byte
};

const std::vector<Form> kForms = {
    // CSI letters (xterm normal cursor mode, VT100 and most others)
    {"\x1b[A", kUp},
    {"\x1b[B", kDown},
    {"\x1b[C", kRight},
    {"\x1b[D", kLeft},
    {"\x1b[H", kHome},
    {"\x1b[F", kEnd},
    // SS3 letters (application cursor mode)
    {"\x1bOA", kUp},
    {"\x1bOB", kDown},
    {"\x1bOC", kRight},
    {"\x1bOD", kLeft},
    {"\x1bOH", kHome},
    {"\x1bOF", kEnd},
    // VT220 editing keys
    {"\x1b[1~", kHome},
    {"\x1b[2~", kIns},
    {"\x1b[3~", kDel},
    {"\x1b[4~", kEnd},
    {"\x1b[5~", kPgUp},
    {"\x1b[6~", kPgDn},
    {"\x1b[7~", kHome},
    {"\x1b[8~", kEnd},
    // Function keys: SS3 and CSI P-S, VT220 numbers
    {"\x1bOP", fKey(1)},
    {"\x1bOQ", fKey(2)},
    {"\x1bOR", fKey(3)},
    {"\x1bOS", fKey(4)},
    {"\x1b[P", fKey(1)},
    {"\x1b[Q", fKey(2)},
    {"\x1b[R", fKey(3)},
    {"\x1b[S", fKey(4)},
    {"\x1b[11~", fKey(1)},
    {"\x1b[12~", fKey(2)},
    {"\x1b[13~", fKey(3)},
    {"\x1b[14~", fKey(4)},
    {"\x1b[15~", fKey(5)},
    {"\x1b[17~", fKey(6)},
    {"\x1b[18~", fKey(7)},
    {"\x1b[19~", fKey(8)},
    {"\x1b[20~", fKey(9)},
    {"\x1b[21~", fKey(10)},
    {"\x1b[23~", fKey(11)},
    {"\x1b[24~", fKey(12)},
    // Linux console F1-F5
    {"\x1b[[A", fKey(1), false},
    {"\x1b[[B", fKey(2), false},
    {"\x1b[[C", fKey(3), false},
    {"\x1b[[D", fKey(4), false},
    {"\x1b[[E", fKey(5), false},
    // rxvt: Shift arrows, Ctrl arrows, Ctrl and Ctrl+Shift editing keys
    {"\x1b[a", kUp, false},
    {"\x1b[d", kLeft, false},
    {"\x1bOb", kDown, false},
    {"\x1bOc", kRight, false},
    {"\x1b[5^", kPgUp, false},
    {"\x1b[3@", kDel, false},
    // Modifier forms written out, beside the ones made below
    {"\x1b[1;5A", kUp, false},
    {"\x1b[5;3~", kPgUp, false},
    {"\x1bO5A", kUp, false},
    {"\x1b[1;2P", fKey(1), false},
    {"\x1b[15;2~", fKey(5), false},
    {"\x1b[24;8~", fKey(12), false},
    {"\x1bO2S", fKey(4), false},
    // kitty's sub-parameters
    {"\x1b[1;5:1A", kUp, false},
    {"\x1b[3;1:3~", kDel, false},
};

// Shift (2) to Ctrl+Alt+Shift (8), placed as xterm places it.
std::string withModifier(const std::string& bytes, int mod) {
  std::string m = std::to_string(mod);
  const std::string head = bytes.substr(0, bytes.size() - 1);
  const std::string final = bytes.substr(bytes.size() - 1);
  if (bytes[1] == 'O') return head + m + final;
  if (final == "~") return head + ";" + m + final;
  return head + "1;" + m + final;
}

TEST(KeyDecoderTest, EveryKeyInEveryTerminalForm) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(testing::spelt(f.bytes));
    EXPECT_EQ(describe(decode(f.bytes)), describe(f.key));
    if (!f.takesModifier) continue;
    for (int mod = 2; mod <= 8; ++mod) {
      std::string bytes = withModifier(f.bytes, mod);
      SCOPED_TRACE(testing::spelt(bytes));
      EXPECT_EQ(describe(decode(bytes)), describe(f.key));
    }
  }
}

TEST(KeyDecoderTest, SequencesArrivingInPiecesAreOneKey) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(testing::spelt(f.bytes));
    // Byte by byte, 5 ms apart.
    KeyDecoder d;
    std::vector<Key> out;
    int ms = 0;
    for (char c : f.bytes) d.feed(std::string(1, c), at(ms += 5), out);
    d.expire(at(1000), out);
    EXPECT_EQ(describe(out), describe(f.key));
    // Cut once at every place, with a key on each side in the same reads.
    for (std::size_t cut = 1; cut < f.bytes.size(); ++cut) {
      KeyDecoder d2;
      std::vector<Key> out2;
      d2.feed("a" + f.bytes.substr(0, cut), at(0), out2);
      d2.feed(f.bytes.substr(cut) + "b", at(19), out2);
      EXPECT_EQ(describe(out2), "a " + describe(f.key) + " b") << "cut at " << cut;
    }
  }
}

TEST(KeyDecoderTest, PlainBytes) {
  expectAll({
      {"aZ~ 0", {Key::ch('a'), Key::ch('Z'), Key::ch('~'), Key::ch(' '), Key::ch('0')}},
      {"\r", {kEnter}},
      {"\n", {kEnter}},
      {"\r\n", {kEnter}},  // a pasted line ending is one Enter
      {"a\r\nb\r\n", {Key::ch('a'), kEnter, Key::ch('b'), kEnter}},
      {"\n\r", {kEnter, kEnter}},
      {"\r\r\n", {kEnter, kEnter}},
      {"\r\n\n", {kEnter, kEnter}},
      {"\x7f", {Key::ch(8)}},
      {"\b", {Key::ch(8)}},
      {"\t", {Key::ch(9)}},
      {"\x03", {Key::ch(3)}},
      {"\x01\x1a", {Key::ch(1), Key::ch(26)}},
      {"\x1c\x1d\x1e\x1f", {Key::ch(28), Key::ch(29), Key::ch(30), Key::ch(31)}},
      {"a\0b"s, {Key::ch('a'), Key::ch('b')}},
  });
}

TEST(KeyDecoderTest, Utf8BecomesCodePage437) {
  expectAll({
      {"\xc3\xa9", {Key::ch(130)}},      // é
      {"\xc3\xa4", {Key::ch(132)}},      // ä
      {"\xc2\xbd", {Key::ch(171)}},      // ½
      {"\xe2\x94\x80", {Key::ch(196)}},  // ─
      {"\xc2\xa0", {Key::ch(255)}},      // no-break space
      {"a\xc3\xa9"
       "b",
       {Key::ch('a'), Key::ch(130), Key::ch('b')}},
      {"\xf0\x9f\x98\x80"
       "a",
       {Key::ch('a')}},      // an emoji the code page lacks
      {"\xe2\x98\xba", {}},  // ☺ is code 1: a glyph must not become Ctrl+A
      {"\xe2\x99\xaa", {}},  // ♪ is 13: not Enter
      {"\xe2\x8c\x82", {}},  // ⌂ is 127: not Backspace
      {"\xc0\xaf"
       "a",
       {Key::ch('a')}},  // overlong
      {"\xe0\x83\xa9"
       "a",
       {Key::ch('a')}},  // é, overlong
      {"\xf0\x80\x83\xa9"
       "a",
       {Key::ch('a')}},  // é, overlong
      {"\xed\xa0\x80"
       "a",
       {Key::ch('a')}},  // surrogate
      {"\xf4\x90\x80\x80"
       "a",
       {Key::ch('a')}},  // past U+10FFFF
      {"\xf5\x80\x80\x80\xff\xfe"
       "a",
       {Key::ch('a')}},  // never lead bytes
      {"\x80\xbf"
       "a",
       {Key::ch('a')}},  // stray continuations
      {"\xc3"
       "a",
       {Key::ch('a')}},                  // cut short by ASCII
      {"\xe2\x94\r", {kEnter}},          // cut short by a control
      {"\xc3\x1b[A", {kUp}},             // cut short by a sequence
      {"\xc3\xc3\xa9", {Key::ch(130)}},  // cut short by a new lead
  });
}

TEST(KeyDecoderTest, EscBesideOtherInput) {
  expectAll({
      {"\x1b", {kEscKey}},
      {"\x1b\x1b", {kEscKey, kEscKey}},
      {"\x1b\x1b[A", {kEscKey, kUp}},
      {"\x1b[A\x1b", {kUp, kEscKey}},
      {"\x1b\x1b"
       "a",
       {kEscKey, ext(30)}},  // Esc, then Alt+a
      {"\x1b"
       "a\x1b",
       {ext(30), kEscKey}},
      {"\x1b\r\n", {ext(28)}},  // Alt+Enter as CR LF is one key too
      {"\x1b[1;5", {}},         // half a sequence is dropped, not an Esc
      {"\x1b[[", {}},
      {"\x1b[1\rx", {kEnter, Key::ch('x')}},  // a control byte breaks a sequence
      {"\x1b[1\x1b[B", {kDown}},              // so does a new ESC
      {"\x1bO\x1bOB", {kDown}},
      {"\x1b[[\x03", {Key::ch(3)}},
      {"\x1b]title\x1b[A", {kUp}},  // an ESC that is not ST ends a string
  });
}

std::string esc(std::string_view then) { return "\x1b" + std::string(then); }

// Alt with a key in both encodings: ESC and the key's bytes in one read, and
// the keyboard protocol's report with the Alt bit (modifier 3; 4 with Shift,
// 7 with Ctrl). The PC's Alt scan codes, US layout.
TEST(KeyDecoderTest, AltWithAKeyIsOneKey) {
  struct AltCase {
    const char* key;
    std::string legacy{};  // none where the key has only the other form
    std::string protocol{};
    std::vector<Key> expected;
  };
  const AltCase cases[] = {
      {.key = "Alt+q", .legacy = esc("q"), .protocol = "\x1b[113;3u", .expected = {ext(16)}},
      {.key = "Alt+p", .legacy = esc("p"), .protocol = "\x1b[112;3u", .expected = {ext(25)}},
      {.key = "Alt+a", .legacy = esc("a"), .protocol = "\x1b[97;3u", .expected = {ext(30)}},
      {.key = "Alt+Shift+A", .legacy = esc("A"), .protocol = "\x1b[97;4u", .expected = {ext(30)}},
      {.key = "Alt+l", .legacy = esc("l"), .protocol = "\x1b[108;3u", .expected = {ext(38)}},
      {.key = "Alt+z", .legacy = esc("z"), .protocol = "\x1b[122;3u", .expected = {ext(44)}},
      {.key = "Alt+m", .legacy = esc("m"), .protocol = "\x1b[109;3u", .expected = {ext(50)}},
      {.key = "Alt+1", .legacy = esc("1"), .protocol = "\x1b[49;3u", .expected = {ext(120)}},
      {.key = "Alt+4", .legacy = esc("4"), .protocol = "\x1b[52;3u", .expected = {ext(123)}},
      {.key = "Alt+Shift+4", .legacy = esc("$"), .protocol = "\x1b[52;4u", .expected = {ext(123)}},
      {.key = "Alt+9", .legacy = esc("9"), .protocol = "\x1b[57;3u", .expected = {ext(128)}},
      {.key = "Alt+0", .legacy = esc("0"), .protocol = "\x1b[48;3u", .expected = {ext(129)}},
      {.key = "Alt+-", .legacy = esc("-"), .protocol = "\x1b[45;3u", .expected = {ext(130)}},
      {.key = "Alt+=", .legacy = esc("="), .protocol = "\x1b[61;3u", .expected = {ext(131)}},
      {.key = "Alt+Shift+=", .legacy = esc("+"), .protocol = "\x1b[61;4u", .expected = {ext(131)}},
      {.key = "Alt+;", .legacy = esc(";"), .protocol = "\x1b[59;3u", .expected = {ext(39)}},
      {.key = "Alt+'", .legacy = esc("'"), .protocol = "\x1b[39;3u", .expected = {ext(40)}},
      {.key = "Alt+`", .legacy = esc("`"), .protocol = "\x1b[96;3u", .expected = {ext(41)}},
      {.key = "Alt+\\", .legacy = esc("\\"), .protocol = "\x1b[92;3u", .expected = {ext(43)}},
      {.key = "Alt+,", .legacy = esc(","), .protocol = "\x1b[44;3u", .expected = {ext(51)}},
      {.key = "Alt+.", .legacy = esc("."), .protocol = "\x1b[46;3u", .expected = {ext(52)}},
      {.key = "Alt+/", .legacy = esc("/"), .protocol = "\x1b[47;3u", .expected = {ext(53)}},
      // Bytes that start a sequence are Alt keys when nothing follows them.
      {.key = "Alt+[", .legacy = esc("["), .protocol = "\x1b[91;3u", .expected = {ext(26)}},
      {.key = "Alt+]", .legacy = esc("]"), .protocol = "\x1b[93;3u", .expected = {ext(27)}},
      {.key = "Alt+Shift+O", .legacy = esc("O"), .protocol = "\x1b[111;4u", .expected = {ext(24)}},
      {.key = "Alt+Shift+P", .legacy = esc("P"), .protocol = "\x1b[112;4u", .expected = {ext(25)}},
      {.key = "Alt+Shift+X", .legacy = esc("X"), .protocol = "\x1b[120;4u", .expected = {ext(45)}},
      {.key = "Alt+Shift+6", .legacy = esc("^"), .protocol = "\x1b[54;4u", .expected = {ext(125)}},
      {.key = "Alt+Shift+-", .legacy = esc("_"), .protocol = "\x1b[45;4u", .expected = {ext(130)}},
      {.key = "Alt+Backspace",
       .legacy = esc("\x7f"),
       .protocol = "\x1b[127;3u",
       .expected = {ext(14)}},
      {.key = "Alt+Backspace as BS",
       .legacy = esc("\b"),
       .protocol = "\x1b[104;7u",
       .expected = {ext(14)}},
      {.key = "Alt+Enter", .legacy = esc("\r"), .protocol = "\x1b[13;3u", .expected = {ext(28)}},
      {.key = "Alt+Enter as LF",
       .legacy = esc("\n"),
       .protocol = "\x1b[106;7u",
       .expected = {ext(28)}},
      {.key = "Alt+Tab", .legacy = esc("\t"), .protocol = "\x1b[9;3u", .expected = {ext(165)}},
      // Where the PC has no Alt code, the key as it is.
      {.key = "Alt+Space",
       .legacy = esc(" "),
       .protocol = "\x1b[32;3u",
       .expected = {Key::ch(' ')}},
      {.key = "Ctrl+Alt+C",
       .legacy = esc("\x03"),
       .protocol = "\x1b[99;7u",
       .expected = {Key::ch(3)}},
      {.key = "Ctrl+Alt+L",
       .legacy = esc("\x0c"),
       .protocol = "\x1b[108;7u",
       .expected = {Key::ch(12)}},
      {.key = "Ctrl+Alt+@", .legacy = esc("\0"s), .protocol = "\x1b[64;7u", .expected = {}},
      {.key = "Alt+é",
       .legacy = esc("\xc3\xa9"),
       .protocol = "\x1b[233;3u",
       .expected = {Key::ch(130)}},
      {.key = "Alt+Esc", .protocol = "\x1b[27;3u", .expected = {kEscKey}},
      {.key = "Alt+Esc as ESC ESC: two Escs",
       .legacy = esc("\x1b"),
       .expected = {kEscKey, kEscKey}},
  };
  for (const AltCase& c : cases) {
    SCOPED_TRACE(c.key);
    for (const std::string& bytes : {c.legacy, c.protocol}) {
      if (bytes.empty()) continue;
      SCOPED_TRACE(testing::spelt(bytes));
      EXPECT_EQ(describe(decode(bytes)), describe(c.expected));
      // After a key in the same read and before one typed later, nothing of
      // it leaks into them.
      KeyDecoder d;
      std::vector<Key> out;
      d.feed("1" + bytes, at(0), out);
      d.feed("2", at(300), out);
      std::vector<Key> expected = {Key::ch('1')};
      expected.insert(expected.end(), c.expected.begin(), c.expected.end());
      expected.push_back(Key::ch('2'));
      EXPECT_EQ(describe(out), describe(expected));
    }
  }
}

// An Alt key is there as soon as its bytes are; only a lone ESC waits.
TEST(KeyDecoderTest, AnAltKeyNeedsNoTimeout) {
  KeyDecoder d;
  std::vector<Key> out;
  d.feed(esc("4"), at(0), out);
  EXPECT_EQ(describe(out), describe(ext(123)));
  EXPECT_FALSE(d.deadline());
}

TEST(KeyDecoderTest, KeyboardProtocolReports) {
  expectAll({
      {"\x1b[27u", {kEscKey}},
      {"\x1b[27;5u", {kEscKey}},  // modifiers do not change Esc
      {"\x1b[27u\x1b[27u", {kEscKey, kEscKey}},
      {"\x1b[99;5u", {Key::ch(3)}},  // Ctrl+C: the break
      {"\x1b[108;5u", {Key::ch(12)}},
      {"\x1b[91;5u", {kEscKey}},  // Ctrl+[
      {"\x1b[13u", {kEnter}},
      {"\x1b[9;2u", {Key::ch(9)}},
      {"\x1b[127u", {Key::ch(8)}},
      {"\x1b[10u", {kEnter}},           // as the bytes decode: LF is Enter,
      {"\x1b[106;5u", {kEnter}},        // Ctrl+J too,
      {"\x1b[64;5u", {}},               // Ctrl+@ (NUL) no key
      {"\x1b[57399u", {Key::ch('0')}},  // the keypad
      {"\x1b[57409u", {Key::ch('.')}},
      {"\x1b[57414u", {kEnter}},
      {"\x1b[57413;1u", {Key::ch('+')}},
      {"\x1b[57417u", {kLeft}},
      {"\x1b[57420u", {kDown}},
      {"\x1b[57426u", {kDel}},
      // With Alt the PC composes a code from the keypad's digits: none alone is a key.
      {"\x1b[57403;3u", {}},
      {"\x1b[57409;3u", {}},
      {"\x1b[57410;3u", {ext(164)}},  // Alt with the keypad's / * - + Enter
      {"\x1b[57411;3u", {ext(55)}},
      {"\x1b[57412;3u", {ext(74)}},
      {"\x1b[57413;3u", {ext(78)}},
      {"\x1b[57414;3u", {ext(166)}},
      {"\x1b[57417;3u", {kLeft}},  // its cursor keys as the others: Alt or not
      {"\x1b[57441u", {}},         // Shift alone, and other keys the program has no use for
      {"\x1b[57376u", {}},
      {"\x1b[233u", {Key::ch(130)}},  // é, as its UTF-8 would be
      {"\x1b[9786u", {}},             // ☺, code 1 of the code page: not Ctrl+A
      {"\x1b[0u", {}},
      {"\x1b[97:65;5u", {Key::ch(1)}},  // shifted key as a sub-parameter
      {"\x1b[?1u", {}},                 // the query's answer is no key
      {"\x1b[?0u2", {Key::ch('2')}},
  });
}

TEST(KeyDecoderTest, TheQuerysAnswerIsNoted) {
  struct Answer {
    const char* input;
    bool reported;
  };
  for (const Answer& c :
       {Answer{"\x1b[?1u", true}, Answer{"\x1b[?0u", true}, Answer{"\x1b[27u", false},
        Answer{"\x1b[?1c", false}, Answer{"\x1b[?u", true}}) {
    SCOPED_TRACE(testing::spelt(c.input));
    KeyDecoder d;
    std::vector<Key> out;
    d.feed(c.input, at(0), out);
    EXPECT_EQ(d.keyboardProtocolReported(), c.reported);
  }
}

// The identity queries' replies are no keys, among keys and in pieces; they
// are kept as answers. Oversized or garbled replies are dropped whole.
TEST(KeyDecoderTest, RepliesAreAnswersNotKeys) {
  const struct {
    const char* name;
    std::vector<std::string> reads;  // 5 ms apart
    bool awaitCursor = false;
    std::string keys{};
    std::string version{};
    std::array<std::uint16_t, 3> secondary{};
    CursorReport cursor{};
    bool primary = false;
  } cases[] = {
      {.name = "XTVERSION", .reads = {"\x1bP>|kitty(0.26.5)\x1b\\"}, .version = "kitty(0.26.5)"},
      {.name = "XTVERSION ended by BEL", .reads = {"\x1bP>|tmux 3.3a\a"}, .version = "tmux 3.3a"},
      {.name = "XTVERSION among keys",
       .reads = {"a\x1bP>|XTerm(390)\x1b\\b"},
       .keys = "a b",
       .version = "XTerm(390)"},
      {.name = "XTVERSION split",
       .reads = {"\x1bP>", "|WezTerm 2024", "0203\x1b", "\\x"},
       .keys = "x",
       .version = "WezTerm 20240203"},
      {.name = "an oversized XTVERSION",
       .reads = {"\x1bP>|" + std::string(200, 'v') + "\x1b\\z"},
       .keys = "z"},
      {.name = "a garbled XTVERSION",
       .reads = {"\x1bP>|ab\x01"
                 "cd\x1b\\"}},
      {.name = "another DCS", .reads = {"\x1bP1$r0m\x1b\\"}},
      {.name = "secondary attributes", .reads = {"\x1b[>84;0;0c"}, .secondary = {84, 0, 0}},
      {.name = "secondary attributes split among keys",
       .reads = {"q\x1b[>1;40", "00;29cw"},
       .keys = "q w",
       .secondary = {1, 4000, 29}},
      {.name = "the sentinel", .reads = {"\x1b[?62;22c"}, .primary = true},
      {.name = "the whole batch",
       .reads = {"\x1b[?0u\x1bP>|foot(1.16)\x1b\\\x1b[>1;11600;0c\x1b[1;2R\x1b[?6c"},
       .awaitCursor = true,
       .version = "foot(1.16)",
       .secondary = {1, 11600, 0},
       .cursor = {1, 2},
       .primary = true},
      {.name = "a report while one is awaited",
       .reads = {"\x1b[1;3R"},
       .awaitCursor = true,
       .cursor = {1, 3}},
      {.name = "a report not awaited is Shift+F3",
       .reads = {"\x1b[1;2R"},
       .keys = describe(fKey(3))},
      {.name = "a report after the sentinel is Shift+F3",
       .reads = {"\x1b[?1;2c\x1b[1;2R"},
       .awaitCursor = true,
       .keys = describe(fKey(3)),
       .primary = true},
      {.name = "an oversized secondary answer", .reads = {"\x1b[>" + std::string(100, '1') + "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    d.awaitCursorReport(c.awaitCursor);
    std::vector<Key> out;
    int ms = 0;
    for (const std::string& read : c.reads) d.feed(read, at(ms += 5), out);
    d.expire(at(1000), out);
    EXPECT_EQ(describe(out), c.keys);
    const TerminalAnswers& a = d.answers();
    EXPECT_EQ(a.version(), c.version);
    EXPECT_EQ(a.secondaryAnswered, c.secondary[0] != 0);
    EXPECT_EQ((std::array{a.secondaryKind, a.secondaryVersion, a.secondaryExtra}), c.secondary);
    EXPECT_EQ(a.cursor, c.cursor);
    EXPECT_EQ(a.primaryAnswered, c.primary);
    const bool any = !c.version.empty() || c.secondary[0] != 0 || c.cursor.row != 0 || c.primary;
    EXPECT_EQ(d.takeNewAnswers(), any);
    EXPECT_FALSE(d.takeNewAnswers());
  }
}

TEST(KeyDecoderTest, TheProtocolsEscNeedsNoTimeout) {
  KeyDecoder d;
  std::vector<Key> out;
  d.feed("\x1b[27u", at(0), out);
  EXPECT_EQ(describe(out), describe(kEscKey));
  EXPECT_FALSE(d.deadline());
}

TEST(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  const std::string longCsi = "\x1b[" + std::string(1000, '1') + "A";
  const std::string longSs3 = "\x1bO" + std::string(200, '5') + "A";
  const std::string longOsc = "\x1b]52;c;" + std::string(100000, 'Q') + "\x07";
  const std::vector<std::string> unknown = {
      "\x1b[99~",
      "\x1b[?1;2c",
      "\x1b[>0;276;0c",
      "\x1b]0;title\x07",
      "\x1b]0;title\x1b\\",
      "\x1bP1$r0m\x1b\\",
      "\x1b_hello\x1b\\",
      "\x1b^pm\x07",
      "\x1b[12;40R",  // a cursor position report, not Shift+F3
      "\x1b[I",
      "\x1b[O",  // focus in and out
      "\x1b[Z",
      "\x1b[E",
      "\x1b[G",
      "\x1b[27;5;13~",
      "\x1b[1 q",
      "\x1b[!A",
      "\x1b[1!2A",
      "\x1b[1<A",
      "\x1b[?1A",
      "\x1b[5a",
      "\x1b[[F",
      "\x1b[~",
      "\x1bOz",
      "\x1bOE",
      "\x1b[M !!",
      "\x1b[M\xff\xc3\xa9",  // X10 mouse, any bytes
      "\x1b[<0;10;5M",       // mouse while it is off
      longCsi,
      longSs3,
      longOsc,
  };
  for (const std::string& seq : unknown) {
    SCOPED_TRACE(testing::spelt(seq.substr(0, 24)));
    EXPECT_EQ(describe(decode(seq + "x")), "x");
  }
}

TEST(KeyDecoderTest, BracketedPasteMarkersAreDropped) {
  expectAll({
      {"\x1b[200~hi\r\nw\xc3\xb6rld\x1b[201~",
       {Key::ch('h'), Key::ch('i'), kEnter, Key::ch('w'), Key::ch(148), Key::ch('r'), Key::ch('l'),
        Key::ch('d')}},
      {"\x1b[200~\x1b[A\x1b[201~", {kUp}},
  });
}

TEST(KeyDecoderTest, MouseReportsWhenOn) {
  using K = Key::Kind;
  expectAll(
      {
          {"\x1b[<0;10;5M", {mouse(K::MousePress, 5, 10)}},
          {"\x1b[<0;10;5m", {mouse(K::MouseRelease, 5, 10)}},
          {"\x1b[<16;10;5m", {mouse(K::MouseRelease, 5, 10)}},
          {"\x1b[<64;3;4m\x1b[<1;3;4m", {}},  // the wheel has no release, nor the others count
          {"\x1b[<64;3;4M", {mouse(K::MouseWheelUp, 4, 3)}},
          {"\x1b[<65;3;4M", {mouse(K::MouseWheelDown, 4, 3)}},
          {"\x1b[<16;3;4M", {mouse(K::MousePress, 4, 3)}},  // Ctrl+click is a click
          {"\x1b[<80;3;4M", {mouse(K::MouseWheelUp, 4, 3)}},
          {"\x1b[<1;3;4M\x1b[<2;3;4M", {}},    // middle and right buttons
          {"\x1b[<32;3;4M\x1b[<35;3;4M", {}},  // drag and motion
          {"\x1b[<0;300;0M", {mouse(K::MousePress, 1, 255)}},
          {"\x1b[<0;99999999999;7M", {mouse(K::MousePress, 7, 255)}},
          {"\x1b[<0;5M\x1b[<0;1;2;3M\x1b[<0;1;2~", {}},  // wrong shapes
          {"\x1b[M !!x", {Key::ch('x')}},
          {"a\x1b[<0;2;3Mb", {Key::ch('a'), mouse(K::MousePress, 3, 2), Key::ch('b')}},
      },
      true);
}

TEST(KeyDecoderTest, MouseReportsWhenOffAreDropped) {
  expectAll({{"\x1b[<0;10;5Ma\x1b[<64;3;4M\x1b[<65;3;4Mb", {Key::ch('a'), Key::ch('b')}}});
}

TEST(KeyDecoderTest, LoneEscComesOutWhenTheTimeoutPasses) {
  KeyDecoder d;
  std::vector<Key> out;
  EXPECT_EQ(d.deadline(), std::nullopt);
  d.feed("\x1b", at(0), out);
  EXPECT_EQ(d.deadline(), at(20));
  d.expire(at(19), out);
  EXPECT_TRUE(out.empty());
  d.expire(at(20), out);
  EXPECT_EQ(describe(out), describe(kEscKey));
  EXPECT_EQ(d.deadline(), std::nullopt);
}

// Reads at given times; at the end, time enough for anything held to come out.
struct TimedCase {
  std::string name;
  std::vector<std::pair<int, std::string>> reads;  // ms, bytes
  std::vector<Key> expected;
};

TEST(KeyDecoderTest, ReadsAtDifferentTimes) {
  const std::vector<TimedCase> cases = {
      {"sequence within the timeout", {{0, "\x1b"}, {19, "[A"}}, {kUp}},
      {"Esc after the timeout", {{0, "\x1b"}, {20, "[A"}}, {kEscKey, Key::ch('['), Key::ch('A')}},
      {"Esc then a late key", {{0, "\x1b"}, {25, "a"}}, {kEscKey, Key::ch('a')}},
      {"ESC [ alone is Alt+[", {{0, "\x1b["}, {25, "Ab"}}, {ext(26), Key::ch('A'), Key::ch('b')}},
      {"ESC O alone is Alt+O", {{0, "\x1bO"}, {20, "B"}}, {ext(24), Key::ch('B')}},
      {"CSI cut off by the timeout", {{0, "\x1b[1"}, {25, "Ab"}}, {Key::ch('A'), Key::ch('b')}},
      {"Alt+x within the timeout", {{0, "\x1b"}, {19, "x"}}, {ext(45)}},
      {"Alt+4 within the timeout", {{0, "\x1b"}, {19, "4"}}, {ext(123)}},
      {"Esc, then 4 after it", {{0, "\x1b"}, {20, "4"}}, {kEscKey, Key::ch('4')}},
      {"a string cut short by ESC [ is no Alt+[",
       {{0, "\x1b]0;t\x1b["}, {25, "x"}},
       {Key::ch('x')}},
      {"each byte restarts the wait",
       {{0, "\x1b"}, {15, "["}, {30, "1"}, {45, ";5"}, {60, "A"}},
       {kUp}},
      {"two Escs", {{0, "\x1b"}, {5, "\x1b"}}, {kEscKey, kEscKey}},
      {"CR and LF in two reads", {{0, "\r"}, {1, "\n"}}, {kEnter, kEnter}},
      {"UTF-8 in two reads", {{0, "\xc3"}, {5, "\xa9"}}, {Key::ch(130)}},
      {"UTF-8 in three reads", {{0, "\xe2"}, {5, "\x94"}, {10, "\x80"}}, {Key::ch(196)}},
      {"UTF-8 cut off by the timeout",
       {{0, "\xc3"},
        {25, "\xa9"
             "a"}},
       {Key::ch('a')}},
      {"string in two reads", {{0, "\x1b]0;ti"}, {5, "tle\x07x"}}, {Key::ch('x')}},
      {"paste markers in pieces",
       {{0, "\x1b[20"}, {1, "0~ab\x1b[2"}, {2, "01~"}},
       {Key::ch('a'), Key::ch('b')}},
      {"mouse report in pieces", {{0, "\x1b[<6"}, {1, "4;1"}, {2, ";1M"}}, {}},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    std::vector<Key> out;
    for (const auto& [ms, bytes] : c.reads) d.feed(bytes, at(ms), out);
    d.expire(at(1000), out);
    EXPECT_EQ(describe(out), describe(c.expected));
  }
}

TEST(KeyDecoderTest, HeldStateIsResolvedBeforeALateRead) {
  KeyDecoder d;
  std::vector<Key> out;
  d.feed("\x1b", at(0), out);
  d.feed("\x1b[B", at(40), out);  // the first ESC was long alone
  EXPECT_EQ(describe(out), describe(std::vector<Key>{kEscKey, kDown}));
  EXPECT_EQ(d.deadline(), std::nullopt);
}

// The scan codes the decoder gives: cursor, editing and function keys, and
// Alt with the keys of the typewriter block and the keypad.
bool knownScanCode(std::uint8_t code) {
  static const std::vector<std::uint8_t> kScans = {59, 60, 61, 62, 63, 64,  65,  66,  67,  68,
                                                   71, 72, 73, 75, 77, 79,  80,  81,  82,  83,
                                                   14, 28, 55, 74, 78, 133, 134, 164, 165, 166};
  return std::find(kScans.begin(), kScans.end(), code) != kScans.end() ||
         (code >= 16 && code <= 27) || (code >= 30 && code <= 41) || (code >= 43 && code <= 53) ||
         (code >= 120 && code <= 131);
}

bool allowedKey(const Key& k, bool mouseOn) {
  switch (k.kind) {
    case Key::Kind::Char:
      return k.code != 0 && k.code != 10 && k.code != 127;
    case Key::Kind::Extended:
      return knownScanCode(k.code);
    default:
      return mouseOn && k.code == 0 && k.row >= 1 && k.col >= 1;
  }
}

// Bytes that make sequences likely, mixed with anything at all.
std::string randomBytes(std::mt19937& rng, std::size_t n) {
  static const std::string kPieces =
      "\x1b\x1b\x1b[[O;;1234567~ABPRM<mq]\\\x07\xc3\xa9\xe2\x94\xf0\x9f\r\n";
  std::string s(n, '\0');
  for (char& c : s) {
    c = rng() % 2 != 0 ? kPieces[rng() % kPieces.size()] : static_cast<char>(rng() % 256);
  }
  return s;
}

TEST(KeyDecoderTest, RandomInputGivesOnlyValidKeys) {
  std::mt19937 rng(12345);
  KeyDecoder d;
  std::vector<Key> out;
  int ms = 0;
  for (int i = 0; i < 20000; ++i) {
    bool mouseOn = rng() % 2 == 0;
    d.setMouse(mouseOn);
    std::string bytes = randomBytes(rng, rng() % 24);
    ms += static_cast<int>(rng() % 30);
    out.clear();
    d.feed(bytes, at(ms), out);
    SCOPED_TRACE(testing::spelt(bytes));
    ASSERT_LE(out.size(), bytes.size() + 1);
    for (const Key& k : out) ASSERT_TRUE(allowedKey(k, mouseOn)) << describe(k);
    // Nothing older than the timeout survives a read, nor waits longer than it.
    if (auto dl = d.deadline()) {
      ASSERT_GT(*dl, at(ms));
      ASSERT_LE(*dl, at(ms) + kEscTimeout);
    }
  }
  // Whatever state it was left in, it comes back to decoding keys.
  out.clear();
  d.expire(at(ms) + kEscTimeout, out);
  EXPECT_EQ(d.deadline(), std::nullopt);
  out.clear();
  d.feed("\x1b[Ax", at(ms + 100), out);
  EXPECT_EQ(describe(out), describe(std::vector<Key>{kUp, Key::ch('x')}));
}

// Where it says the time is not needed, any time gives the same keys and the
// same deadline as the true one.
TEST(KeyDecoderTest, BytesThatNeedNoTimeDecodeAlikeAtAnyTime) {
  std::mt19937 rng(2027);
  KeyDecoder timed;
  KeyDecoder untimed;
  int ms = 0;
  int untimedReads = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string bytes = randomBytes(rng, rng() % 6);
    ms += static_cast<int>(rng() % 30);
    const bool needed = untimed.needsTime(bytes);
    std::vector<Key> want;
    std::vector<Key> got;
    timed.feed(bytes, at(ms), want);
    untimed.feed(bytes, needed ? at(ms) : Instant{}, got);
    untimedReads += needed ? 0 : 1;
    SCOPED_TRACE(testing::spelt(bytes));
    ASSERT_EQ(describe(got), describe(want));
    ASSERT_EQ(untimed.deadline(), timed.deadline());
  }
  EXPECT_GT(untimedReads, 1000);  // the case it is for came up
  for (const char* typed : {"a", "7", "\r", "\x7f", "\t", "ab", " "}) {
    EXPECT_FALSE(KeyDecoder{}.needsTime(typed)) << testing::spelt(typed);
  }
  for (const char* held : {"\x1b", "a\x1b[", "\xc3", "\xc3\xa9"}) {
    EXPECT_TRUE(KeyDecoder{}.needsTime(held)) << testing::spelt(held);
  }
}

TEST(KeyDecoderTest, OneMebibyteOfRandomBytesInOneRead) {
  std::mt19937 rng(777);
  std::string bytes = randomBytes(rng, 1 << 20);
  KeyDecoder d;
  d.setMouse(true);
  std::vector<Key> out;
  d.feed(bytes, at(0), out);
  d.expire(at(1000), out);
  ASSERT_LE(out.size(), bytes.size() + 1);
  for (const Key& k : out) ASSERT_TRUE(allowedKey(k, true)) << describe(k);
  EXPECT_EQ(d.deadline(), std::nullopt);
}

}  // namespace
}  // namespace korvat
