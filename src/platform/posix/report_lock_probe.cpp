#include "platform/posix/report_lock_probe.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korvat {

bool heldByAnotherRun(const std::string& path) {
  // Read-only and not following a link: the probe changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool held = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    int rc;
    do {
      rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    held = rc < 0 && errno == EWOULDBLOCK;
  }
  ::close(fd);  // and with it the lock, if it was taken
  return held;
}

}  // namespace korvat
