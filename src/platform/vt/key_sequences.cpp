#include "platform/vt/key_sequences.h"

#include <algorithm>

#include "platform/vt/cp437.h"

namespace korvat {
namespace {

constexpr std::uint16_t kMaxParam = 65535;

bool isMarker(char c) { return c >= '<' && c <= '?'; }

// ESC [ n ~ (and rxvt's ^ and @ for Ctrl and Ctrl+Shift).
std::optional<Key> tildeKey(std::uint16_t n) {
  switch (n) {
    case 1:
    case 7:
      return Key::extended(scan::kHome);
    case 2:
      return Key::extended(scan::kIns);
    case 3:
      return Key::extended(scan::kDel);
    case 4:
    case 8:
      return Key::extended(scan::kEnd);
    case 5:
      return Key::extended(scan::kPgUp);
    case 6:
      return Key::extended(scan::kPgDn);
    case 23:
      return Key::extended(scan::kF11);
    case 24:
      return Key::extended(scan::kF12);
    default:
      break;
  }
  if (n >= 11 && n <= 15) return Key::extended(static_cast<std::uint8_t>(scan::kF1 + n - 11));
  if (n >= 17 && n <= 21) return Key::extended(static_cast<std::uint8_t>(scan::kF1 + 5 + n - 17));
  return std::nullopt;
}

// The letter finals shared by the CSI and SS3 forms.
std::optional<Key> letterKey(char final) {
  switch (final) {
    case 'A':
      return Key::extended(scan::kUp);
    case 'B':
      return Key::extended(scan::kDown);
    case 'C':
      return Key::extended(scan::kRight);
    case 'D':
      return Key::extended(scan::kLeft);
    case 'H':
      return Key::extended(scan::kHome);
    case 'F':
      return Key::extended(scan::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Key::extended(static_cast<std::uint8_t>(scan::kF1 + (final - 'P')));
    default:
      return std::nullopt;
  }
}

// rxvt's Shift (ESC [ a) and Ctrl (ESC O a) arrows.
std::optional<Key> rxvtArrow(char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return letterKey(static_cast<char>(final - 'a' + 'A'));
}

// The PC's Alt scan codes, by the characters the key gives unshifted and
// shifted: each row of the US layout counts up from its first key.
constexpr std::array<std::uint8_t, 128> makeAltScans() {
  std::array<std::uint8_t, 128> scans{};
  auto row = [&scans](std::string_view keys, std::uint8_t first) {
    for (const char c : keys) scans[static_cast<unsigned char>(c)] = first++;
  };
  row("1234567890-=", 120);
  row("!@#$%^&*()_+", 120);
  row("qwertyuiop[]", 16);
  row("QWERTYUIOP{}", 16);
  row("asdfghjkl;'`", 30);
  row("ASDFGHJKL:\"~", 30);
  row("\\zxcvbnm,./", 43);
  row("|ZXCVBNM<>?", 43);
  scans[ch::kBackspace] = 14;
  scans[ch::kEnter] = 28;
  scans['\t'] = 165;
  return scans;
}

constexpr std::array<std::uint8_t, 128> kAltScans = makeAltScans();

// The protocol's own numbers for the keypad and the keys it reports apart.
constexpr std::uint16_t kKeypadZero = 57399;  // 0-9, then . / * - + Enter =
constexpr std::uint16_t kKeypadEqual = 57415;
constexpr std::uint16_t kKeypadLeft = 57417;  // Left Right Up Down PgUp PgDn Home End Ins Del
constexpr std::uint16_t kKeypadDelete = 57426;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;

// With Alt the keypad's digits compose a character code on the PC, which no
// one report finishes: they are no key. Its cursor keys are the cursor keys,
// Alt or not.
std::optional<Key> keypadKey(std::uint16_t code, bool alt) {
  if (code >= kKeypadZero && code <= kKeypadEqual) {
    static constexpr std::string_view kText = "0123456789./*-+\r=";
    static constexpr std::array<std::uint8_t, kText.size()> kAlt = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 164, 55, 74, 78, 166, 0};
    const std::size_t i = code - kKeypadZero;
    if (!alt) return Key::ch(static_cast<std::uint8_t>(kText[i]));
    if (kAlt[i] == 0) return std::nullopt;
    return Key::extended(kAlt[i]);
  }
  if (code >= kKeypadLeft && code <= kKeypadDelete) {
    static constexpr std::array<std::uint8_t, 10> kScans = {
        scan::kLeft, scan::kRight, scan::kUp,  scan::kDown, scan::kPgUp,
        scan::kPgDn, scan::kHome,  scan::kEnd, scan::kIns,  scan::kDel};
    return Key::extended(kScans[code - kKeypadLeft]);
  }
  return std::nullopt;
}

bool isKeypad(std::uint16_t code) { return code >= kKeypadZero && code <= kKeypadDelete; }

// A key with its text code: Ctrl makes letters and @[\]^_ control characters,
// which come out as their bytes would. Beyond ASCII, what the code page has.
std::optional<Key> textKey(std::uint16_t code, int modifiers) {
  if (code >= 128) {
    // Below 128 a glyph would turn into a control key or plain ASCII.
    const std::optional<std::uint8_t> c = unicodeToCp437(code);
    if (!c || *c < 128) return std::nullopt;
    return Key::ch(*c);
  }
  auto c = static_cast<std::uint8_t>(code);
  if ((modifiers & kCtrlBit) != 0) {
    if (code >= 'a' && code <= 'z') c = static_cast<std::uint8_t>(code - 'a' + 1);
    if (code >= '@' && code <= '_') c = static_cast<std::uint8_t>(code - '@');
  }
  return asciiKey(c);
}

// The left button and the wheel; motion (32) and the other buttons stay out,
// and the wheel has no release.
std::optional<Key::Kind> mouseKind(std::uint16_t button, bool press) {
  if (button == 0) return press ? Key::Kind::MousePress : Key::Kind::MouseRelease;
  if (!press) return std::nullopt;
  if (button == 64) return Key::Kind::MouseWheelUp;
  if (button == 65) return Key::Kind::MouseWheelDown;
  return std::nullopt;
}

}  // namespace

std::optional<Key> asciiKey(std::uint8_t byte) {
  switch (byte) {
    case 0:
      return std::nullopt;
    case '\n':
      return Key::ch(ch::kEnter);
    case 0x7F:
      return Key::ch(ch::kBackspace);
    default:
      return Key::ch(byte);
  }
}

Key withAlt(const Key& key) {
  if (key.kind != Key::Kind::Char || key.code >= kAltScans.size()) return key;
  const std::uint8_t scanCode = kAltScans[key.code];
  return scanCode != 0 ? Key::extended(scanCode) : key;
}

std::optional<Key> protocolKey(const CsiParams& params) {
  if (params.marker != 0 || params.count == 0) return std::nullopt;
  const std::uint16_t code = params.values[0];
  // The modifier parameter is 1 + the bits; none given is none pressed.
  const int modifiers = params.count >= 2 && params.values[1] > 0 ? params.values[1] - 1 : 0;
  const bool alt = (modifiers & kAltBit) != 0;
  if (isKeypad(code)) return keypadKey(code, alt);
  const std::optional<Key> key = textKey(code, modifiers);
  if (!key || !alt) return key;
  return withAlt(*key);
}

std::optional<CsiParams> parseCsiParams(std::string_view text) {
  CsiParams p;
  if (!text.empty() && isMarker(text.front())) {
    p.marker = text.front();
    text.remove_prefix(1);
  }
  if (text.empty()) return p;
  p.count = 1;
  bool sub = false;
  for (char c : text) {
    if (c == ';') {
      sub = false;
      if (p.count < 255) ++p.count;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9') {
      if (sub || std::size_t{p.count} > p.values.size()) continue;
      auto& v = p.values[p.count - 1U];
      v = static_cast<std::uint16_t>(
          std::min<unsigned>(v * 10U + static_cast<unsigned>(c - '0'), kMaxParam));
    } else {
      return std::nullopt;  // an intermediate, or a marker in the middle
    }
  }
  return p;
}

std::optional<Key> csiKey(const CsiParams& params, char final) {
  if (params.marker != 0) return std::nullopt;
  if (final == '~' || final == '^' || final == '@') return tildeKey(params.values[0]);
  if (final >= 'a' && final <= 'd') {
    return params.count == 0 ? rxvtArrow(final) : std::nullopt;
  }
  // xterm's modified F1-F4 are ESC [ 1 ; m P; other numbers before P-S are a
  // cursor position report, not a key.
  bool fKey = final >= 'P' && final <= 'S';
  if (fKey && params.count > 0 && params.values[0] != 1) return std::nullopt;
  return letterKey(final);
}

std::optional<Key> sgrMouseKey(const CsiParams& params, char final) {
  if (params.marker != '<' || params.count != 3 || (final != 'M' && final != 'm')) {
    return std::nullopt;
  }
  // Bits 4, 8 and 16 are Shift, Alt and Ctrl: a Ctrl+click is a click.
  constexpr std::uint16_t kModifiers = 4 | 8 | 16;
  const auto button = static_cast<std::uint16_t>(params.values[0] & ~kModifiers);
  const std::optional<Key::Kind> kind = mouseKind(button, final == 'M');
  if (!kind) return std::nullopt;
  auto cell = [](std::uint16_t v) {
    return static_cast<std::uint8_t>(std::clamp<std::uint16_t>(v, 1, 255));
  };
  return Key{*kind, 0, cell(params.values[2]), cell(params.values[1])};
}

std::optional<Key> ss3Key(char final) {
  if (final == 'M') return Key::ch(ch::kEnter);  // keypad Enter in application mode
  if (final == 'X') return Key::ch('=');
  if (final >= 'j' && final <= 'y') {  // the rest of the application keypad
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    return Key::ch(static_cast<std::uint8_t>(kKeypad[static_cast<std::size_t>(final - 'j')]));
  }
  if (auto arrow = rxvtArrow(final)) return arrow;
  return letterKey(final);
}

std::optional<Key> linuxConsoleKey(char final) {
  if (final < 'A' || final > 'E') return std::nullopt;
  return Key::extended(static_cast<std::uint8_t>(scan::kF1 + (final - 'A')));
}

}  // namespace korvat
