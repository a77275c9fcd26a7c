// The key decoder under any input: reads of random bytes, gaps of time, expiry
// calls and mouse switching, as the terminal would make them. Every key it
// gives is one a PC keyboard can give, its deadline is honest, and how the
// bytes of one read are split into feeds changes nothing.
//
// The input is a script of records; the top two bits of a record's first byte
// choose what it is:
//   00 nnnnnn  a read of n + 1 bytes (those that follow)
//   01 mmmmmm  m milliseconds pass
//   10 ------  the deadline is honoured: expire() at the current time
//   11 ----- b mouse reports on (b = 1) or off
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/vt/key_decoder.h"

namespace {

using korvat::Instant;
using korvat::kEscTimeout;
using korvat::Key;
using korvat::KeyDecoder;

using korvat::fuzz::check;

// Cursor, editing and function keys, and Alt with the keys of the typewriter
// block (the PC's rows of scan codes) and the keypad.
bool knownScanCode(std::uint8_t scan) {
  namespace s = korvat::scan;
  static constexpr std::uint8_t kOthers[] = {s::kHome, s::kUp,   s::kPgUp, s::kLeft, s::kRight,
                                             s::kEnd,  s::kDown, s::kPgDn, s::kIns,  s::kDel,
                                             s::kF11,  s::kF12,  14,       28,       55,
                                             74,       78,       164,      165,      166};
  auto within = [scan](int low, int high) { return scan >= low && scan <= high; };
  return within(s::kF1, s::kF10) || within(16, 27) || within(30, 41) || within(43, 53) ||
         within(120, 131) ||
         std::find(std::begin(kOthers), std::end(kOthers), scan) != std::end(kOthers);
}

// Characters 0 (it starts an extended key), 10 (LF is Enter, 13) and 127 (DEL
// is Backspace, 8) never come as keys of their own.
void checkKey(const Key& key, bool mouse) {
  switch (key.kind) {
    case Key::Kind::Char:
      check(key.code != 0 && key.code != 10 && key.code != 127);
      return;
    case Key::Kind::Extended:
      check(knownScanCode(key.code));
      return;
    default:
      check(mouse);
      check(key.code == 0 && key.row >= 1 && key.col >= 1);
      return;
  }
}

// The same bytes as `whole`, one feed a byte (a CR with the LF after it kept
// together: CR LF is one Enter only within one read).
void feedBytewise(KeyDecoder& decoder, std::string_view whole, Instant now, std::vector<Key>& out) {
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const std::size_t n = whole[i] == '\r' && i + 1 < whole.size() && whole[i + 1] == '\n' ? 2 : 1;
    decoder.feed(whole.substr(i, n), now, out);
    i += n - 1;
  }
}

struct Run {
  KeyDecoder whole;     // fed a read at a time
  KeyDecoder bytewise;  // fed the same reads a byte at a time
  std::vector<Key> keys, bytewiseKeys;
  Instant now{};
  bool mouse = false;

  void checkNewKeys(std::size_t from) {
    for (std::size_t i = from; i < keys.size(); ++i) checkKey(keys[i], mouse);
    check(keys == bytewiseKeys);
  }

  void read(std::string_view bytes) {
    const std::size_t from = keys.size();
    whole.feed(bytes, now, keys);
    feedBytewise(bytewise, bytes, now, bytewiseKeys);
    checkNewKeys(from);
    // Whatever is held took its last byte now.
    if (auto d = whole.deadline()) check(*d == now + kEscTimeout);
    check(whole.deadline() == bytewise.deadline());
  }

  void expire() {
    const std::size_t from = keys.size();
    const std::optional<Instant> before = whole.deadline();
    whole.expire(now, keys);
    bytewise.expire(now, bytewiseKeys);
    checkNewKeys(from);
    const std::optional<Instant> after = whole.deadline();
    if (!before || now < *before) {
      // Nothing was due: nothing comes out and the deadline stays.
      check(keys.size() == from && after == before);
    } else {
      // What was held is resolved: at most a lone Esc comes out, or Alt with
      // a byte that would have started a sequence.
      check(!after);
      check(keys.size() <= from + 1);
      if (keys.size() == from + 1) {
        check(keys.back() == Key::ch(27) || keys.back().kind == Key::Kind::Extended);
      }
    }
  }

  void setMouse(bool on) {
    mouse = on;
    whole.setMouse(on);
    bytewise.setMouse(on);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t record = data[i++];
    const unsigned arg = record & 0x3FU;
    switch (record >> 6) {
      case 0: {
        const std::size_t n = std::min<std::size_t>(arg + 1U, size - i);
        if (n == 0) break;
        run.read(std::string_view(reinterpret_cast<const char*>(data + i), n));
        i += n;
        break;
      }
      case 1:
        run.now += std::chrono::milliseconds(arg);
        break;
      case 2:
        run.expire();
        break;
      default:
        run.setMouse((record & 1U) != 0);
        break;
    }
  }
  // Time enough for anything held to resolve.
  run.now += kEscTimeout;
  run.expire();
  check(!run.whole.deadline());
  return 0;
}
