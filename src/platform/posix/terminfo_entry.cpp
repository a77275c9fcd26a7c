#include "platform/posix/terminfo_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "platform/vt/terminfo_parse.h"
#include "platform/zero_pages.h"

namespace korvat {
namespace {

// Entries of the legacy format are at most 32768 bytes; those with 32-bit
// numbers may be larger, but none of the terminals' own comes near this.
constexpr std::size_t kMaxEntryBytes = std::size_t{64} * 1024;

// Searched after the environment's folders, in this order.
constexpr std::string_view kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo",
                                               "/usr/share/terminfo"};

// A name that stays inside the folder it is looked up in.
bool isPlainName(const std::string& term) {
  return !term.empty() && term != "." && term != ".." && term.find('/') == std::string::npos;
}

// Most entries are smaller than this: they are read on the heap, whose
// bytes given back at once are the next allocations' (the stack's page would
// stay dirty below the depth the program reaches later), with no mapping of
// their own.
constexpr std::size_t kSmallEntryBytes = 4096;

// Reads into `buffer` after the `size` bytes already there, to its end or the
// file's; false on an error.
bool readInto(int fd, std::span<std::uint8_t> buffer, std::size_t& size) {
  while (size < buffer.size()) {
    const ssize_t n = read(fd, buffer.data() + size, buffer.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  return true;
}

// A larger file: pages of their own, given back at once (on the stack or in
// .bss so many bytes read would leave their pages dirty for the whole run).
// One byte more than the limit is read, so that a file grown since fstat is
// refused too.
std::optional<TerminfoCapabilities> readLarge(int fd, std::span<const std::uint8_t> start) {
  using Buffer = ZeroPages<std::uint8_t, kMaxEntryBytes + 1>;
  Buffer buffer;
  if (!start.empty()) std::memcpy(buffer.data(), start.data(), start.size());
  std::size_t size = start.size();
  if (!readInto(fd, std::span<std::uint8_t>(buffer.data(), Buffer::size()), size) ||
      size > kMaxEntryBytes)
    return std::nullopt;
  return parseTerminfo(std::span<const std::uint8_t>(buffer.data(), size));
}

// The whole file, if it is no more than the limit. `expected` is its size at
// fstat: a small one is asked for with a byte more in one read, and a read
// that comes back short of that has met the end (a regular file's read stops
// short only there), so no read more is needed to find it.
std::optional<TerminfoCapabilities> readAndParse(int fd, std::size_t expected) {
  if (expected >= kSmallEntryBytes) return readLarge(fd, {});
  const auto small = std::make_unique_for_overwrite<std::uint8_t[]>(expected + 1);
  ssize_t n = 0;
  do {
    n = read(fd, small.get(), expected + 1);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(n);
  if (size > expected) return readLarge(fd, std::span<const std::uint8_t>(small.get(), size));
  return parseTerminfo(std::span<const std::uint8_t>(small.get(), size));
}

// Opened without blocking (a FIFO would wait for a writer) and without
// taking a terminal as the controlling one; only a regular file is read.
std::optional<TerminfoCapabilities> readEntryFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<TerminfoCapabilities> caps;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uintmax_t>(st.st_size) <= kMaxEntryBytes) {
    try {
      caps = readAndParse(fd, static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
      // No pages to read it into: as if there were no entry.
    }
  }
  close(fd);
  return caps;
}

// The entry in one folder, under the name's first letter or its hex code.
std::optional<TerminfoCapabilities> readFrom(std::string_view folder, const std::string& term) {
  if (folder.empty()) return std::nullopt;
  // By hand: the formatted print's code would be paged in for two digits.
  constexpr std::string_view kDigits = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term[0]);
  const char hex[] = {kDigits[first >> 4U], kDigits[first & 15U]};
  for (const std::string_view sub :
       {std::string_view(term).substr(0, 1), std::string_view(hex, 2)}) {
    std::string path(folder);
    path.append("/").append(sub).append("/").append(term);
    if (std::optional<TerminfoCapabilities> caps = readEntryFile(path)) return caps;
  }
  return std::nullopt;
}

std::optional<TerminfoCapabilities> readFromSystem(const std::string& term) {
  for (const std::string_view folder : kSystemFolders) {
    if (std::optional<TerminfoCapabilities> caps = readFrom(folder, term)) return caps;
  }
  return std::nullopt;
}

// Folders separated by colons; an empty one stands for the system's.
std::optional<TerminfoCapabilities> readFromList(std::string_view folders,
                                                 const std::string& term) {
  for (;;) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    std::optional<TerminfoCapabilities> caps =
        folder.empty() ? readFromSystem(term) : readFrom(folder, term);
    if (caps || colon == std::string_view::npos) return caps;
    folders.remove_prefix(colon + 1);
  }
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

std::optional<TerminfoCapabilities> readTerminfo(const std::string& term) {
  if (!isPlainName(term)) return std::nullopt;
  if (std::optional<TerminfoCapabilities> caps = readFrom(environment("TERMINFO"), term)) {
    return caps;
  }
  if (const std::string_view home = environment("HOME"); !home.empty()) {
    if (std::optional<TerminfoCapabilities> caps = readFrom(std::string(home) + "/.terminfo", term))
      return caps;
  }
  if (const char* folders = std::getenv("TERMINFO_DIRS")) {
    if (std::optional<TerminfoCapabilities> caps = readFromList(folders, term)) return caps;
  }
  return readFromSystem(term);
}

}  // namespace korvat
