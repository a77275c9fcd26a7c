#pragma once
// Output files on the host's file system. Each write goes to the operating
// system at once, so a crash or a kill loses no line already written; a file
// open for output is locked (flock) against a second writer until it is closed.

#include "platform/files.h"

namespace korvat {

class PosixFileSystem : public FileSystem {
 public:
  OpenResult openForOutput(const std::string& name) override;
  std::string refusalCause(const std::string& name) override;
};

}  // namespace korvat
