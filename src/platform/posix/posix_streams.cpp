/*
 * Reads and writes whole chunks through POSIX descriptors, turning errno into results the caller
 * can test. A source is made only by open(), which checks the descriptor before handing it over;
 * read() then appends to the caller's string, and readReady() polls first and shares the same read
 * path. Sinks keep the last error number, sources its text.
 */
#include "platform/posix/posix_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/posix/write_all.h"

namespace korvat {
namespace {

bool sameFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  // Inode numbers are unique only within one device, so both must match; a failed lookup counts as
  // a different file.
  return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// A directory opens; say so now rather than at its first read. A closed
// descriptor is found too. Empty when it can be read.
std::string unreadable(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  return {};
}

}  // namespace

bool FdSink::isFile(const std::string& path) const { return sameFile(fd_, path); }

bool FdSource::isFile(const std::string& path) const { return sameFile(fd_, path); }

bool FdSink::write(std::string_view bytes) {
  if (const int err = writeAll(fd_, bytes)) {
    error_ = err;
    return false;
  }
  return true;
}

FdSink& standardOutput() {
  // One shared object, so an error recorded by one caller is seen by the others.
  static FdSink sink(STDOUT_FILENO);
  return sink;
}

FdSink& standardError() {
  static FdSink sink(STDERR_FILENO);
  return sink;
}

FdSource::~FdSource() {
  if (owned_) ::close(fd_);
}

std::unique_ptr<FdSource> FdSource::open(const std::string& path, std::string& why) {
  if (path == "-") {
    why = unreadable(STDIN_FILENO);
    if (!why.empty()) return nullptr;
    // Not owned: the destructor leaves descriptor 0 open.
    return std::unique_ptr<FdSource>(new FdSource(STDIN_FILENO, false));
  }
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  why = unreadable(fd);
  if (!why.empty()) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FdSource>(new FdSource(fd, true));
}

ReadOutcome FdSource::read(std::string& to) {
  std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      // A short read is still Data: 5000 bytes in a regular file typically arrive as 4096, then
      // 904, then End.
      to.append(buffer.data(), static_cast<std::size_t>(n));
      return ReadOutcome::Data;
    }
    if (n == 0) return ReadOutcome::End;
    if (errno == EINTR) continue;
    failure_ = std::strerror(errno);
    return ReadOutcome::Failed;
  }
}

ReadOutcome FdSource::readReady(std::string& to) {
  pollfd p{fd_, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  // End here can also mean that nothing is waiting yet.
  if (ready <= 0) return ReadOutcome::End;
  return read(to);
}

}  // namespace korvat
