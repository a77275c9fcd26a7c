#include "platform/posix/tty_modes.h"

#include <cerrno>
#include <cstring>

namespace korvat {

termios rawModeFrom(const termios& normal) {
  termios raw = normal;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool setModesAfterOutput(int fd, const termios& modes) {
  int rc;
  do {
    rc = tcsetattr(fd, TCSADRAIN, &modes);
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
}

void discardPendingInput(int fd) { tcflush(fd, TCIFLUSH); }

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace korvat
