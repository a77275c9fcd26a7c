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
  std::map<std::string, std::string> refusal;  // name -> the cause said of error 75
  int opens = 0;

  OpenResult openForOutput(const std::string& name) override;
  std::string refusalCause(const std::string& name) override {
    const auto it = refusal.find(name);
    return it == refusal.end() ? std::string() : it->second;
  }
};

}  // namespace korvat
