#pragma once
// Turns terminal input bytes into PC keys. Pure: no I/O, time is told to it.
// A lone Esc byte is held until kEscTimeout has passed with nothing after it;
// ESC and a key within it are that key with Alt. The progressive keyboard
// protocol's Esc (ESC [ 27 u) is a key at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/key.h"
#include "platform/vt/terminal_answers.h"

namespace korvat {

struct CsiParams;

inline constexpr Duration kEscTimeout = std::chrono::milliseconds(20);

// Printable ASCII: a byte that is a character key of its own.
constexpr bool isPrintable(char c) { return c >= 0x20 && c < 0x7F; }

class KeyDecoder {
 public:
  // Decodes `bytes` that arrived at `now`; complete keys are appended to `out`.
  void feed(std::string_view bytes, Instant now, std::vector<Key>& out);

  // Whether feed() needs to be told when `bytes` came. Not where nothing is
  // held and they hold no ESC and no UTF-8: every key in them is whole, as
  // for nearly every key typed, and the clock need not be read.
  bool needsTime(std::string_view bytes) const;

  // Lets time pass: a held Esc (or an unfinished sequence) older than the
  // timeout is resolved. Call when the deadline() has passed.
  void expire(Instant now, std::vector<Key>& out);

  // When expire() must next be called, if anything is held.
  std::optional<Instant> deadline() const;

  // Mouse reports (SGR 1006) become mouse keys when on; otherwise dropped.
  void setMouse(bool on) { mouse_ = on; }

  // Whether the terminal has answered the keyboard protocol's query
  // (ESC [ ? flags u): it knows the protocol. The answer is no key.
  bool keyboardProtocolReported() const { return keyboardReported_; }

  // The terminal's replies to the identity queries and the probe, none of
  // them a key; takeNewAnswers() tells (once) whether any came since it was
  // last asked.
  const TerminalAnswers& answers() const { return answers_; }
  bool takeNewAnswers() { return std::exchange(newAnswers_, false); }
  // The next cursor position report is the probe's answer, until it or the
  // primary device attributes come. Only then: the same bytes (ESC [ 1 ; 2 R)
  // are Shift+F3 in some terminals.
  void awaitCursorReport(bool on) { cursorAwaited_ = on; }

 private:
  // Where in the input grammar the next byte lands.
  enum class State : std::uint8_t {
    Ground,     // between keys
    Utf8,       // inside a multi-byte UTF-8 character
    Esc,        // after ESC: a lone Esc or the start of a sequence
    Csi,        // ESC [ parameters and intermediates, up to the final byte
    CsiLinux,   // ESC [ [ : the Linux console's F1-F5, one letter to come
    Ss3,        // ESC O, optional digits, then one final byte
    X10Mouse,   // ESC [ M : three raw bytes to swallow
    String,     // OSC, DCS, APC, PM, SOS: swallowed up to BEL or ST
    StringEsc,  // ESC inside a string: ST if a backslash follows
  };
  // Longest parameter text kept; a longer sequence is swallowed to its end and dropped.
  static constexpr std::size_t kMaxSequence = 64;

  void step(std::uint8_t b, std::vector<Key>& out);
  void ground(std::uint8_t b, std::vector<Key>& out);
  void startUtf8(std::uint8_t lead);
  void utf8(std::uint8_t b, std::vector<Key>& out);
  void afterEsc(std::uint8_t b, std::vector<Key>& out);
  void altKey(std::uint8_t b, std::vector<Key>& out);
  void csi(std::uint8_t b, std::vector<Key>& out);
  void csiLinux(std::uint8_t b, std::vector<Key>& out);
  void ss3(std::uint8_t b, std::vector<Key>& out);
  void x10Mouse();
  void swallowString(std::uint8_t b);
  void finishString();
  bool takeReply(const CsiParams& params, char final);
  void stringEsc(std::uint8_t b, std::vector<Key>& out);
  void startSequence(State state);
  void hold(std::uint8_t b);
  void finishCsi(std::uint8_t final, std::vector<Key>& out);
  void abortSequence(std::uint8_t b, std::vector<Key>& out);
  void flushHeld(std::vector<Key>& out);

  State state_ = State::Ground;
  Instant heldSince_{};                   // when the held state last took a byte
  std::array<char, kMaxSequence> seq_{};  // CSI parameter and intermediate bytes
  std::uint8_t seqLen_ = 0;
  std::uint8_t introducer_ = 0;  // the byte after ESC that began the sequence, while alone
  bool seqOverflow_ = false;
  std::uint8_t pending_ = 0;  // UTF-8 continuation bytes or X10 bytes still to come
  char32_t codePoint_ = 0;
  std::uint8_t nextLow_ = 0x80;  // the range the next UTF-8 continuation byte must be in
  std::uint8_t nextHigh_ = 0xBF;
  bool afterCr_ = false;  // the byte just decoded was a CR: an LF next is part of it
  bool mouse_ = false;
  bool keyboardReported_ = false;
  std::uint8_t stringKind_ = 0;  // the byte after ESC that began the string
  bool cursorAwaited_ = false;
  bool newAnswers_ = false;
  TerminalAnswers answers_;
};

}  // namespace korvat
