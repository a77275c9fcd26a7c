#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace korvat::e2e {

// A fresh directory for one test, removed with everything in it (even what a test
// made read-only) when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file inside it: dir.file("INT_DATA").
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

// Creates or replaces the file; mode 0755 makes a script a command.
void writeFile(const std::string& path, std::string_view content, mode_t mode = 0644);

}  // namespace korvat::e2e
