#include "platform/dos_errors.h"

#include <cerrno>

namespace korvat {

int dosErrorFromErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::kDiskFull;
    case EROFS:
      return error::kWriteProtected;
    case EIO:
    case ENXIO:
    case ENODEV:
      return error::kNotReady;
    default:
      return error::kAccessDenied;  // EACCES, EPERM, EISDIR and the rest
  }
}

}  // namespace korvat
