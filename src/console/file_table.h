#pragma once
// Files by number, for output: open, print a line, close. A failure is the
// run-time error at the given location.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace korvat {

class FileTable {
 public:
  explicit FileTable(FileSystem& files) : files_(files) {}

  void openOutput(int fileNumber, const std::string& name, int location);
  void print(int fileNumber, std::string_view text, int location);  // adds CR LF
  void close(int fileNumber, int location);
  void closeAll();

 private:
  FileSystem& files_;
  std::map<int, std::unique_ptr<OutputFile>> open_;
};

}  // namespace korvat
