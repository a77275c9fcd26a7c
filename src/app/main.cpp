// KORVAT: T values interpolated between two rows of a statistics table.
#include "app/korvat_app.h"
#include "console/console.h"
#include "platform/posix/posix_session.h"

int main() {
  return korvat::runOnTerminal([](korvat::Machine& machine) {
    korvat::Console console(machine);
    korvat::KorvatApp app(console);
    app.run();
  });
}
