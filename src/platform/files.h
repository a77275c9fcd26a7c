#pragma once
// DOS file services over the host's files. Failures come back as the DOS
// error numbers: 61 no space, 70 write-protected, 71 device fault, 75 no access.

#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"

namespace korvat {

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Hands `bytes` to the operating system at once. Returns 0 or a DOS error;
  // a failed write leaves the file as it was before it, so it holds whole lines.
  virtual int write(std::string_view bytes) = 0;
  // Returns 0 or a DOS error; a second close does nothing.
  virtual int close() = 0;
};

struct OpenResult {
  std::unique_ptr<OutputFile> file;  // null on failure
  int error = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates `name` (0666 less the umask) or empties it. Refused with 75: a
  // symbolic link, anything but a plain file, a file another run is writing.
  virtual OpenResult openForOutput(const std::string& name) = 0;
  // Why `name` was refused with 75, in words ("INT_DATA is a symbolic link"),
  // looked at after the refusal; empty when there is nothing to say.
  virtual std::string refusalCause(const std::string& /*name*/) { return {}; }
};

}  // namespace korvat
