/*
 * Checks the code page 437 tables both ways: from a code to its character and its UTF-8 spelling,
 * and from a character back to its code. The upper half is compared with the C library's
 * converter, the low codes with glyphs written out by hand. The UTF-8 and reverse tests then take
 * cp437ToUnicode as their reference, so an error there can show up in several tests. Tests that
 * need a converter the system lacks are skipped.
 */
#include "platform/vt/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvat {
namespace {

// What iconv_open() gives back on failure: (iconv_t) -1.
iconv_t noConverter() {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the interface's own value
  return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
}

// The C library's converters are the outside witness here: runs `input`
// through `cd` and reads the result as UTF-32LE.
std::optional<std::u32string> convertToUtf32(iconv_t cd, std::string input) {
  // iconv() wants a writable pointer and moves it along with the counts, hence the string taken by
  // value.
  char* in = input.data();
  std::size_t inLeft = input.size();
  // A byte of input gives at most one character here, so four bytes for each are enough; the spare
  // 8 keep the buffer from being empty.
  std::vector<char> buffer(input.size() * 4 + 8);
  char* out = buffer.data();
  std::size_t outLeft = buffer.size();
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  std::u32string text;
  // What was written is the buffer's size less outLeft: one character from one byte leaves 8 of
  // 12, so the loop runs once.
  for (std::size_t i = 0; i + 4 <= buffer.size() - outLeft; i += 4) {
    char32_t ch = 0;
    // The lowest byte comes first, so it is built from the last one down: 3A 26 00 00 gives 0x263A
    // on any host. Without the unsigned cast a byte such as 0xE9 could be sign-extended and set
    // the upper bits.
    for (std::size_t k = 4; k-- > 0;) ch = (ch << 8) | static_cast<unsigned char>(buffer[i + k]);
    text += ch;
  }
  return text;
}

// Owns one conversion descriptor, so it cannot be copied. Opening may fail; callers check ok()
// before converting.
class Converter {
 public:
  // Naming the byte order keeps a byte-order mark out of the output, which would break the tests'
  // check for exactly one character.
  explicit Converter(const char* from) : cd_(iconv_open("UTF-32LE", from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != noConverter(); }
  std::optional<std::u32string> operator()(std::string input) const {
    return convertToUtf32(cd_, std::move(input));
  }

 private:
  iconv_t cd_;
};

std::string unicodeName(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}

// The C0 codes, DEL and the C1 codes. U+00A0, the character of code 255, lies just outside.
bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

TEST(Cp437, UpperHalfAgreesWithTheSystemConverter) {
  const Converter ibm437("IBM437");
  if (!ibm437.ok()) GTEST_SKIP() << "the C library has no IBM437 converter";
  for (int code = 128; code <= 254; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const auto expected = ibm437(std::string(1, static_cast<char>(code)));
    // An assertion, not an expectation, as the result is dereferenced next.
    ASSERT_TRUE(expected && expected->size() == 1);
    EXPECT_EQ(static_cast<std::uint32_t>(cp437ToUnicode(static_cast<std::uint8_t>(code))),
              static_cast<std::uint32_t>((*expected)[0]));
  }
}

TEST(Cp437, ControlCodesShowThePcGlyphs) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  const std::vector<Case> cases = {
      {1, U'\u263A'},  {2, U'\u263B'},  {3, U'\u2665'},  {6, U'\u2660'},  {7, U'\u2022'},
      {8, U'\u25D8'},  {10, U'\u25D9'}, {13, U'\u266A'}, {16, U'\u25BA'}, {17, U'\u25C4'},
      {19, U'\u203C'}, {20, U'\u00B6'}, {21, U'\u00A7'}, {24, U'\u2191'}, {25, U'\u2193'},
      {26, U'\u2192'}, {27, U'\u2190'}, {30, U'\u25B2'}, {31, U'\u25BC'}, {127, U'\u2302'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    EXPECT_EQ(static_cast<std::uint32_t>(cp437ToUnicode(c.code)),
              static_cast<std::uint32_t>(c.glyph));
  }
  // The reverse lookup can give back each code only if no two share a character. Code 0 stays out:
  // it shows as a space, like 32.
  std::set<char32_t> glyphs;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 1; code <= 255; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(isControl(glyph));
    EXPECT_TRUE(glyphs.insert(glyph).second) << "glyph shared with another code";
  }
}

TEST(Cp437, AsciiIsItselfAndTheBlanksShowAsSpaces) {
  for (int code = 32; code <= 126; ++code) {
    EXPECT_EQ(static_cast<std::uint32_t>(cp437ToUnicode(static_cast<std::uint8_t>(code))),
              static_cast<std::uint32_t>(code));
  }
  // Code 255 is spelt as a plain space though its character is U+00A0, which is why the UTF-8
  // comparison below stops at 254.
  for (std::uint8_t blank : std::vector<std::uint8_t>{0, 32, 255}) {
    SCOPED_TRACE("code " + std::to_string(blank));
    EXPECT_EQ(cp437Utf8(blank), " ");
  }
}

TEST(Cp437, Utf8SpellsTheGlyph) {
  const Converter utf8("UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "the C library has no UTF-8 converter";
  for (int code = 1; code <= 254; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const auto c = static_cast<std::uint8_t>(code);
    const auto decoded = utf8(std::string(cp437Utf8(c)));
    ASSERT_TRUE(decoded && decoded->size() == 1);
    EXPECT_EQ(static_cast<std::uint32_t>((*decoded)[0]),
              static_cast<std::uint32_t>(cp437ToUnicode(c)));
    // No byte of a spelling may be a control code, which a terminal would act on instead of
    // showing.
    for (char byte : cp437Utf8(c)) EXPECT_GE(static_cast<unsigned char>(byte), 0x20);
  }
}

TEST(Cp437, TypedCharactersFindTheirCode) {
  for (int code = 1; code <= 255; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
  struct Case {
    char32_t ch;
    std::optional<std::uint8_t> code;
  };
  // Code 1 is found from its glyph U+263A, not from the control character U+0001. Characters
  // outside the page give no code at all, rather than a lookalike: U+00C0 does not become A.
  const std::vector<Case> cases = {
      {U' ', 32},
      {U'A', 65},
      {U'~', 126},
      {U'\u00E9', 0x82},
      {U'\u2554', 201},
      {U'\u2550', 205},
      {U'\u00A0', 255},
      {U'\u263A', 1},
      {U'\u20AC', std::nullopt},
      {U'\u00C0', std::nullopt},
      {U'\x01', std::nullopt},
      {U'\0', std::nullopt},
      {U'\U0001F600', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(unicodeName(c.ch));
    EXPECT_EQ(unicodeToCp437(c.ch), c.code);
  }
}

}  // namespace
}  // namespace korvat
