/* The start-up the program is measured against: a static program that
   writes one line to its terminal and ends. */
#include <unistd.h>

int main(void) {
  static const char line[] = "one line\r\n";
  return write(STDOUT_FILENO, line, sizeof line - 1) == (ssize_t)(sizeof line - 1) ? 0 : 1;
}
