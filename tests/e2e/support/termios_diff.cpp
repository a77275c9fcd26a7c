/*
 * Turns two termios settings into one line of text naming what differs. Each helper appends its
 * findings to a shared list of parts, which termiosDiff() joins with "; ". The parts come in a
 * fixed order, flag words first, then control characters, then speeds, so the whole string can be
 * compared in a test.
 */
#include "support/termios_diff.h"

#include <cstddef>
#include <span>
#include <sstream>
#include <vector>

namespace korvat::e2e {

namespace {

// Each entry must be a single bit: diffFlags() tests for any overlap and prints one sign, which
// would say nothing useful of a field several bits wide.
struct NamedFlag {
  tcflag_t bit;
  const char* name;
};

// The entries under #ifdef are not in POSIX, so a platform may lack them; a bit left out of the
// table still shows up as hex.
const NamedFlag kInputFlags[] = {
    {IGNBRK, "IGNBRK"},   {BRKINT, "BRKINT"}, {IGNPAR, "IGNPAR"}, {PARMRK, "PARMRK"},
    {INPCK, "INPCK"},     {ISTRIP, "ISTRIP"}, {INLCR, "INLCR"},   {IGNCR, "IGNCR"},
    {ICRNL, "ICRNL"},     {IXON, "IXON"},     {IXANY, "IXANY"},   {IXOFF, "IXOFF"},
#ifdef IMAXBEL
    {IMAXBEL, "IMAXBEL"},
#endif
#ifdef IUTF8
    {IUTF8, "IUTF8"},
#endif
};

const NamedFlag kOutputFlags[] = {
    {OPOST, "OPOST"}, {ONLCR, "ONLCR"}, {OCRNL, "OCRNL"}, {ONOCR, "ONOCR"}, {ONLRET, "ONLRET"},
};

// The character size is a field of two bits rather than a flag, so it is not listed here and a
// change to it is reported as hex.
const NamedFlag kControlFlags[] = {
    {CSTOPB, "CSTOPB"}, {CREAD, "CREAD"}, {PARENB, "PARENB"},
    {PARODD, "PARODD"}, {HUPCL, "HUPCL"}, {CLOCAL, "CLOCAL"},
};

const NamedFlag kLocalFlags[] = {
    {ISIG, "ISIG"},       {ICANON, "ICANON"}, {ECHO, "ECHO"},
    {ECHOE, "ECHOE"},     {ECHOK, "ECHOK"},   {ECHONL, "ECHONL"},
    {NOFLSH, "NOFLSH"},   {TOSTOP, "TOSTOP"}, {IEXTEN, "IEXTEN"},
#ifdef ECHOCTL
    {ECHOCTL, "ECHOCTL"},
#endif
#ifdef ECHOKE
    {ECHOKE, "ECHOKE"},
#endif
};

struct NamedSlot {
  std::size_t index;
  const char* name;
};

const NamedSlot kControlChars[] = {
    {VINTR, "VINTR"},   {VQUIT, "VQUIT"}, {VERASE, "VERASE"}, {VKILL, "VKILL"},
    {VEOF, "VEOF"},     {VEOL, "VEOL"},   {VMIN, "VMIN"},     {VTIME, "VTIME"},
    {VSTART, "VSTART"}, {VSTOP, "VSTOP"}, {VSUSP, "VSUSP"},
};

// A slot missing from the table goes by its index, so its change is still reported.
std::string slotName(std::size_t index) {
  for (const NamedSlot& slot : kControlChars) {
    if (slot.index == index) {
      return slot.name;
    }
  }
  return std::to_string(index);
}

// "c_lflag -ICANON -ECHO", with any unnamed bits that changed as hex.
void diffFlags(std::vector<std::string>& out, const char* field, tcflag_t before, tcflag_t after,
               std::span<const NamedFlag> names) {
  if (before == after) {
    return;
  }
  std::ostringstream text;
  text << field;
  // Starts as every bit that changed and loses each one the table can name; what is left at the
  // end has no name.
  tcflag_t unnamed = before ^ after;
  for (const NamedFlag& flag : names) {
    if (((before ^ after) & flag.bit) != 0) {
      text << ' ' << ((after & flag.bit) != 0 ? '+' : '-') << flag.name;
      unnamed &= ~flag.bit;
    }
  }
  // Shows only the changed bits, not the whole word. If a size field goes from 0x30 to 0x20, the
  // changed bit is 0x10 and the text reads "0x10 -> 0".
  if (unnamed != 0) {
    text << std::hex << std::showbase << ' ' << (before & unnamed) << " -> " << (after & unnamed);
  }
  out.push_back(text.str());
}

void diffControlChars(std::vector<std::string>& out, const termios& before, const termios& after) {
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (before.c_cc[i] != after.c_cc[i]) {
      // The values print as numbers, not characters: an interrupt key of Ctrl-C that gets disabled
      // reads "c_cc[VINTR] 3 -> 0".
      out.push_back("c_cc[" + slotName(i) + "] " + std::to_string(before.c_cc[i]) + " -> " +
                    std::to_string(after.c_cc[i]));
    }
  }
}

void diffSpeeds(std::vector<std::string>& out, const termios& before, const termios& after) {
  // What is printed is the value of the speed constant, which need not equal the baud rate.
  if (cfgetispeed(&before) != cfgetispeed(&after)) {
    out.push_back("input speed " + std::to_string(cfgetispeed(&before)) + " -> " +
                  std::to_string(cfgetispeed(&after)));
  }
  if (cfgetospeed(&before) != cfgetospeed(&after)) {
    out.push_back("output speed " + std::to_string(cfgetospeed(&before)) + " -> " +
                  std::to_string(cfgetospeed(&after)));
  }
}

}  // namespace

std::string termiosDiff(const termios& before, const termios& after) {
  std::vector<std::string> parts;
  diffFlags(parts, "c_iflag", before.c_iflag, after.c_iflag, kInputFlags);
  diffFlags(parts, "c_oflag", before.c_oflag, after.c_oflag, kOutputFlags);
  diffFlags(parts, "c_cflag", before.c_cflag, after.c_cflag, kControlFlags);
  diffFlags(parts, "c_lflag", before.c_lflag, after.c_lflag, kLocalFlags);
  diffControlChars(parts, before, after);
  diffSpeeds(parts, before, after);
  std::string text;
  for (const std::string& part : parts) {
    text += text.empty() ? part : "; " + part;
  }
  return text;
}

}  // namespace korvat::e2e
