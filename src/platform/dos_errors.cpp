#include <cerrno>

#include "platform/files.h"

namespace korvat {

int dosErrorFromErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;  // disk full
    case EROFS:
      return 70;  // write-protected
    case EIO:
    case ENXIO:
    case ENODEV:
      return 71;  // not ready
    default:
      return 75;  // access denied: EACCES, EPERM, EISDIR and the rest
  }
}

}  // namespace korvat
