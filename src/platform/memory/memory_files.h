#pragma once
// Files kept in memory, with failures a test can arrange.

#include <map>
#include <string>

#include "platform/files.h"

namespace korvat {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> contents;
  std::map<std::string, int> openError;  // name -> DOS error at open
  // name -> bytes that fit before writes fail with 61
  std::map<std::string, std::size_t> capacity;
  int opens = 0;

  OpenResult openForOutput(const std::string& name) override;
};

}  // namespace korvat
