#pragma once
// The DOS and interpreter error numbers the program can end with, and how a
// host errno maps onto them.

namespace korvat {

namespace error {
inline constexpr int kIllegalFunctionCall = 5;  // also: interpreter cannot be started
inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kDiskFull = 61;
inline constexpr int kWriteProtected = 70;
inline constexpr int kNotReady = 71;      // device fault
inline constexpr int kAccessDenied = 75;  // also: a file that is not a plain one, or in use
}  // namespace error

// errno to DOS error number.
int dosErrorFromErrno(int err);

}  // namespace korvat
