#include "platform/vt/key_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/vt/cp437.h"
#include "platform/vt/key_sequences.h"

namespace korvat {
namespace {

constexpr std::uint8_t kBel = 0x07;

bool isFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }

// Appends the run of printable ASCII at the start of `bytes`, each byte its own
// key; returns its length.
std::size_t takePrintableRun(std::string_view bytes, std::vector<Key>& out) {
  std::size_t n = 0;
  while (n < bytes.size() && isPrintable(bytes[n])) ++n;
  const std::size_t at = out.size();
  out.resize(at + n);  // value-initialised: character keys of code 0
  Key* keys = out.data() + at;
  for (std::size_t i = 0; i < n; ++i) keys[i].code = static_cast<std::uint8_t>(bytes[i]);
  return n;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Instant now, std::vector<Key>& out) {
  expire(now, out);
  if (bytes.empty()) return;
  afterCr_ = false;  // CR LF is one Enter only within one read
  while (!bytes.empty()) {
    // Printable text between keys, most of a paste, goes out as a run.
    if (state_ == State::Ground && isPrintable(bytes.front())) {
      bytes.remove_prefix(takePrintableRun(bytes, out));
      afterCr_ = false;
      continue;
    }
    step(static_cast<std::uint8_t>(bytes.front()), out);
    bytes.remove_prefix(1);
  }
  // Whatever is still held took the last byte, which came now.
  if (state_ != State::Ground) heldSince_ = now;
}

bool KeyDecoder::needsTime(std::string_view bytes) const {
  if (state_ != State::Ground) return true;
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b == ch::kEsc || b >= 0x80;
  });
}

void KeyDecoder::expire(Instant now, std::vector<Key>& out) {
  if (state_ != State::Ground && now >= heldSince_ + kEscTimeout) flushHeld(out);
}

std::optional<Instant> KeyDecoder::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return heldSince_ + kEscTimeout;
}

// Apart from feed(), whose printable runs are most of what comes: the code a
// typed character runs stays on few cache lines.
[[gnu::noinline]] void KeyDecoder::step(std::uint8_t b, std::vector<Key>& out) {
  introducer_ = 0;  // a byte came after it: the sequence goes on
  switch (state_) {
    case State::Ground:
      ground(b, out);
      return;
    case State::Utf8:
      utf8(b, out);
      return;
    case State::Esc:
      afterEsc(b, out);
      return;
    case State::Csi:
      csi(b, out);
      return;
    case State::CsiLinux:
      csiLinux(b, out);
      return;
    case State::Ss3:
      ss3(b, out);
      return;
    case State::X10Mouse:
      x10Mouse();
      return;
    case State::String:
      swallowString(b);
      return;
    case State::StringEsc:
      stringEsc(b, out);
      return;
  }
}

void KeyDecoder::ground(std::uint8_t b, std::vector<Key>& out) {
  const bool afterCr = std::exchange(afterCr_, b == '\r');
  if (b >= 0x80) {
    startUtf8(b);
  } else if (b == ch::kEsc) {
    startSequence(State::Esc);
  } else if (b != '\n' || !afterCr) {  // CR LF is one Enter
    if (auto key = asciiKey(b)) out.push_back(*key);
  }
}

void KeyDecoder::startUtf8(std::uint8_t lead) {
  // The ranges keep out overlong forms, surrogates and code points past U+10FFFF.
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    pending_ = 1;
    codePoint_ = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    pending_ = 2;
    codePoint_ = lead & 0x0FU;
    if (lead == 0xE0) nextLow_ = 0xA0;
    if (lead == 0xED) nextHigh_ = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    pending_ = 3;
    codePoint_ = lead & 0x07U;
    if (lead == 0xF0) nextLow_ = 0x90;
    if (lead == 0xF4) nextHigh_ = 0x8F;
  } else {
    return;  // a stray continuation byte or one that never leads
  }
  state_ = State::Utf8;
}

void KeyDecoder::utf8(std::uint8_t b, std::vector<Key>& out) {
  if (b < nextLow_ || b > nextHigh_) {
    state_ = State::Ground;  // the character was cut short: drop it, keep the byte
    ground(b, out);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (b & 0x3FU);
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  if (--pending_ > 0) return;
  state_ = State::Ground;
  // Below 128 a glyph would turn into a control key or plain ASCII: keep those out.
  auto code = unicodeToCp437(codePoint_);
  if (code && *code >= 128) out.push_back(Key::ch(*code));
}

void KeyDecoder::afterEsc(std::uint8_t b, std::vector<Key>& out) {
  switch (b) {
    case '[':
      startSequence(State::Csi);
      break;
    case 'O':
      startSequence(State::Ss3);
      break;
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      startSequence(State::String);
      stringKind_ = b;
      break;
    default:
      altKey(b, out);
      return;
  }
  introducer_ = b;
}

// ESC and a byte that starts no sequence, within the timeout: Alt with that
// key, as most terminals send it. ESC ESC stays two Escs; Alt with a character
// beyond ASCII is the character.
void KeyDecoder::altKey(std::uint8_t b, std::vector<Key>& out) {
  state_ = State::Ground;
  if (b == ch::kEsc) {
    out.push_back(Key::ch(ch::kEsc));
    startSequence(State::Esc);
    return;
  }
  if (b >= 0x80) {
    startUtf8(b);
    return;
  }
  afterCr_ = b == '\r';
  if (auto key = asciiKey(b)) out.push_back(withAlt(*key));
}

void KeyDecoder::csi(std::uint8_t b, std::vector<Key>& out) {
  if (isFinal(b)) {
    if (seqLen_ == 0 && b == '[') {
      state_ = State::CsiLinux;
    } else if (seqLen_ == 0 && b == 'M') {
      state_ = State::X10Mouse;
      pending_ = 3;
    } else {
      finishCsi(b, out);
    }
  } else if (isParameter(b) || isIntermediate(b)) {
    hold(b);
  } else {
    abortSequence(b, out);
  }
}

void KeyDecoder::csiLinux(std::uint8_t b, std::vector<Key>& out) {
  if (!isFinal(b)) {
    abortSequence(b, out);
    return;
  }
  state_ = State::Ground;
  if (auto key = linuxConsoleKey(static_cast<char>(b))) out.push_back(*key);
}

void KeyDecoder::ss3(std::uint8_t b, std::vector<Key>& out) {
  if (isParameter(b)) {
    hold(b);  // modifiers (ESC O 5 A): counted against the bound, not read
  } else if (isFinal(b)) {
    state_ = State::Ground;
    if (seqOverflow_) return;
    if (auto key = ss3Key(static_cast<char>(b))) out.push_back(*key);
  } else {
    abortSequence(b, out);
  }
}

void KeyDecoder::x10Mouse() {
  if (--pending_ == 0) state_ = State::Ground;
}

// A DCS string is kept (bounded), since XTVERSION answers in one; the others
// are swallowed unread.
void KeyDecoder::swallowString(std::uint8_t b) {
  if (b == kBel) {
    finishString();
  } else if (b == ch::kEsc) {
    state_ = State::StringEsc;
  } else if (stringKind_ == 'P') {
    hold(b);
  }
}

void KeyDecoder::finishString() {
  state_ = State::Ground;
  const std::string_view text(seq_.data(), seqLen_);
  if (stringKind_ != 'P' || seqOverflow_ || !text.starts_with(">|")) return;
  const std::string_view version = text.substr(2);
  if (version.size() > TerminalAnswers::kMaxVersion || !std::ranges::all_of(version, isPrintable)) {
    return;  // garbage: dropped whole
  }
  std::ranges::copy(version, answers_.versionText.begin());
  answers_.versionLength = static_cast<std::uint8_t>(version.size());
  newAnswers_ = true;
}

void KeyDecoder::stringEsc(std::uint8_t b, std::vector<Key>& out) {
  if (b == '\\') {
    finishString();  // ST
    return;
  }
  // Any other ESC cuts the string short and starts a sequence of its own.
  state_ = State::Esc;
  afterEsc(b, out);
  introducer_ = 0;  // not typed: no Alt key when it is cut off
}

void KeyDecoder::startSequence(State state) {
  state_ = state;
  seqLen_ = 0;
  seqOverflow_ = false;
}

void KeyDecoder::hold(std::uint8_t b) {
  if (seqLen_ < kMaxSequence) {
    seq_[seqLen_++] = static_cast<char>(b);
  } else {
    seqOverflow_ = true;  // swallowed to its final byte, then dropped
  }
}

void KeyDecoder::finishCsi(std::uint8_t final, std::vector<Key>& out) {
  state_ = State::Ground;
  if (seqOverflow_) return;
  auto params = parseCsiParams(std::string_view(seq_.data(), seqLen_));
  if (!params) return;
  const char f = static_cast<char>(final);
  if (f == 'u' && params->marker == '?') keyboardReported_ = true;
  if (takeReply(*params, f)) return;
  std::optional<Key> key;
  if (f == 'u') {
    key = protocolKey(*params);
  } else if (params->marker == '<') {
    key = sgrMouseKey(*params, f);
  } else {
    key = csiKey(*params, f);
  }
  if (!key || (key->isMouse() && !mouse_)) return;
  out.push_back(*key);
}

// The device attributes and, while one is awaited, the cursor position: no keys.
bool KeyDecoder::takeReply(const CsiParams& params, char final) {
  if (final == 'c' && params.marker == '>') {
    answers_.secondaryAnswered = true;
    answers_.secondaryKind = params.values[0];
    answers_.secondaryVersion = params.values[1];
    answers_.secondaryExtra = params.values[2];
  } else if (final == 'c' && params.marker == '?') {
    answers_.primaryAnswered = true;
    cursorAwaited_ = false;  // answered in order: no report is coming
  } else if (final == 'R' && cursorAwaited_ && params.marker == 0 && params.count == 2) {
    answers_.cursor = {params.values[0], params.values[1]};
    cursorAwaited_ = false;
  } else {
    return false;
  }
  newAnswers_ = true;
  return true;
}

void KeyDecoder::abortSequence(std::uint8_t b, std::vector<Key>& out) {
  // A control or non-ASCII byte cannot be inside a sequence: the sequence is
  // dropped and the byte is decoded as typed (an Enter after a broken sequence).
  state_ = State::Ground;
  ground(b, out);
}

void KeyDecoder::flushHeld(std::vector<Key>& out) {
  // A bare ESC is Esc, and ESC with a byte that would have started a sequence
  // is Alt with that key (Alt+[, Alt+O); half a sequence or half a character
  // is dropped.
  if (state_ == State::Esc) {
    out.push_back(Key::ch(ch::kEsc));
  } else if (introducer_ != 0) {
    out.push_back(withAlt(Key::ch(introducer_)));
  }
  introducer_ = 0;
  state_ = State::Ground;
}

}  // namespace korvat
