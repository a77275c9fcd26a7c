#pragma once
// A failure that ends the program with the run-time error report. Thrown where
// it happens, reported once at the top of the program.

#include <cstdint>

namespace korvat {

namespace error {
inline constexpr int kIllegalFunctionCall = 5;  // also: interpreter cannot be started
inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kDiskFull = 61;
inline constexpr int kWriteProtected = 70;
inline constexpr int kNotReady = 71;
inline constexpr int kAccessDenied = 75;
}  // namespace error

struct RuntimeError {
  int number = 0;
  int location = 0;  // the failing statement, shown after "pgm-ctr:"
};

}  // namespace korvat
