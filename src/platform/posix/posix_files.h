#pragma once
// Output files on the host's file system. Each write goes to the operating
// system at once, so a crash or a kill loses no line already written.

#include "platform/files.h"

namespace korvat {

class PosixFileSystem : public FileSystem {
 public:
  OpenResult openForOutput(const std::string& name) override;
};

}  // namespace korvat
