// The fastest a program can take a paste: the terminal in raw mode and read()
// into one buffer, nothing else. Says "R" when ready, "D" when it has read the
// number of bytes it was given, and ends at the next byte.
//
//   korvat_raw_pty_reader BYTES

#include <termios.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const long want = std::atol(argv[1]);
  termios normal{};
  if (tcgetattr(STDIN_FILENO, &normal) != 0) return 1;
  termios raw = normal;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  static char buffer[65536];
  (void)!write(STDOUT_FILENO, "R", 1);
  long got = 0;
  while (got < want) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    got += n;
  }
  (void)!write(STDOUT_FILENO, "D", 1);
  (void)!read(STDIN_FILENO, buffer, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &normal);
  return got >= want ? 0 : 1;
}
