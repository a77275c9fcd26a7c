/*
 * Joins number and location into one line; location 0 prints as "0".
 */
#include "console/runtime_error.h"

namespace korvat {

std::string runtimeErrorText(const RuntimeError& e) {
  return "Error " + std::to_string(e.number) + "  at pgm-ctr: " + std::to_string(e.location) + " ";
}

}  // namespace korvat
