#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/write_all.h"

namespace korvat {
namespace {

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override { close(); }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  int write(std::string_view bytes) override {
    if (fd_ < 0) return dosErrorFromErrno(EBADF);
    if (const int err = writeAll(fd_, bytes)) {
      // What part of the line got in is cut off again: the file holds whole lines.
      if (ftruncate(fd_, length_) == 0) lseek(fd_, length_, SEEK_SET);
      return dosErrorFromErrno(err);
    }
    length_ += static_cast<off_t>(bytes.size());
    return 0;
  }

  int close() override {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    fd_ = -1;
    // On EINTR the descriptor is gone all the same; retrying could close another.
    if (::close(fd) < 0 && errno != EINTR) return dosErrorFromErrno(errno);
    return 0;
  }

 private:
  int fd_;
  off_t length_ = 0;  // the whole writes so far
};

// A name that is there but no plain file (a FIFO, a socket, a device, a
// directory) is refused before it is opened, so opening has no side effects.
bool existsButNotAFile(const std::string& name) {
  struct stat st {};
  return lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Without blocking on a FIFO, without following a symbolic link.
int openNoFollow(const std::string& name) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(name.c_str(), kFlags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The DOS error for a failed open; a FIFO without a reader, a socket and a
// device without its driver are files that are not plain ones.
int openError(int err) {
  if (err == ENXIO || err == ENODEV || err == ELOOP) return error::kAccessDenied;
  return dosErrorFromErrno(err);
}

// Only a plain file, and only while no other run writes it (a file system
// without locks is written unlocked). 0 or a DOS error.
int takeForWriting(int fd) {
  struct stat st {};
  if (fstat(fd, &st) < 0) return dosErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return error::kAccessDenied;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0 && errno == EWOULDBLOCK) return error::kAccessDenied;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Emptied only now, so a file another run holds is left as it is.
  if (ftruncate(fd, 0) < 0) return dosErrorFromErrno(errno);
  return 0;
}

}  // namespace

OpenResult PosixFileSystem::openForOutput(const std::string& name) {
  if (existsButNotAFile(name)) return {nullptr, error::kAccessDenied};
  const int fd = openNoFollow(name);
  if (fd < 0) return {nullptr, openError(errno)};
  if (const int err = takeForWriting(fd)) {
    ::close(fd);
    return {nullptr, err};
  }
  return {std::make_unique<PosixOutputFile>(fd), 0};
}

}  // namespace korvat
