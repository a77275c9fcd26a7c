/*
 * Derives line settings from copies of the user's, so that `normal` stays fit to be put back, and
 * applies them with tcsetattr(), called again when a signal interrupts it.
 */
#include "platform/posix/tty_modes.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvat {

termios rawModeFrom(const termios& normal) {
  termios raw = normal;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE masks all the size bits: they are cleared before CS8 is set.
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

termios commandInputModeFrom(const termios& normal, const termios& raw) {
  termios modes = raw;
  modes.c_iflag = normal.c_iflag;
  modes.c_lflag = normal.c_lflag & ~static_cast<tcflag_t>(ECHO | ECHONL);
  // VMIN and VTIME may share slots with VEOF and VEOL, so raw's 1 and 0 must not stay for line
  // input. The two keys are disabled after this copy, which would bring them back.
  std::memcpy(modes.c_cc, normal.c_cc, sizeof modes.c_cc);
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  return modes;
}

bool setModesAfterOutput(int fd, const termios& modes) {
  int rc;
  do {
    rc = tcsetattr(fd, TCSADRAIN, &modes);
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
}

bool setModesNow(int fd, const termios& modes) {
  int rc;
  do {
    rc = tcsetattr(fd, TCSANOW, &modes);
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
}

void discardPendingOutput(int fd) { tcflush(fd, TCOFLUSH); }

void discardPendingInput(int fd) { tcflush(fd, TCIFLUSH); }

}  // namespace korvat
