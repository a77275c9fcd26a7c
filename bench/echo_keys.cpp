// The least a program can do for a key: the terminal in raw mode, each read()
// written straight back, nothing else. Says "R" when ready and ends at "q".
// What KORVAT's CPU a typed key is set against.
//
//   korvat_echo_keys

#include <termios.h>
#include <unistd.h>

#include <cstddef>

int main() {
  termios normal{};
  if (tcgetattr(STDIN_FILENO, &normal) != 0) return 1;
  termios raw = normal;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  (void)!write(STDOUT_FILENO, "R", 1);
  char buffer[256];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0 || buffer[0] == 'q') break;
    if (write(STDOUT_FILENO, buffer, static_cast<std::size_t>(n)) != n) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &normal);
  return 0;
}
