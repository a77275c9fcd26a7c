#include "platform/posix/posix_files.h"
#include "platform/posix/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    if (const int err = writeAll(fd_, bytes)) return dosErrorFromErrno(err);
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
};

}  // namespace

OpenResult PosixFileSystem::openForOutput(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, dosErrorFromErrno(errno)};
  return {std::make_unique<PosixOutputFile>(fd), 0};
}

}  // namespace korvat
