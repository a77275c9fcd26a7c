/*
 * Gives a test a directory of its own and simple whole-file reads and writes. Construction and
 * writeFile() throw on failure, while removal ignores errors, since an exception leaving a
 * destructor would end the test program.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace korvat::e2e {

namespace {

namespace fs = std::filesystem;

std::string tempRoot() {
  const char* dir = std::getenv("TMPDIR");
  return (dir != nullptr && *dir != '\0') ? dir : "/tmp";
}

// A test may take away write or search permission to provoke an error; give it back
// so the removal can go everywhere.
void makeRemovable(const fs::path& root) {
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  // The iterator enters a directory only when it is incremented, so the permissions given in the
  // body arrive in time for the descent.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    // Symbolic links are passed over, as changing permissions through one would reach a directory
    // outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = tempRoot() + "/korvat-e2e-XXXXXX";
  // mkdtemp() overwrites the X's in place and so needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = buffer.data();
}

TempDir::~TempDir() {
  makeRemovable(path_);
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  // Through a stringstream: GCC 12 warns falsely on istreambuf_iterator here.
  std::ostringstream text;
  // An empty file yields "", not nullopt.
  text << in.rdbuf();
  return std::move(text).str();
}

void writeFile(const std::string& path, std::string_view content, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
      throw std::runtime_error("cannot write " + path);
    }
  }
  // Set explicitly because an existing file keeps its old mode when truncated, and the umask trims
  // a new one's.
  if (::chmod(path.c_str(), mode) != 0) {
    throw std::system_error(errno, std::generic_category(), "chmod " + path);
  }
}

}  // namespace korvat::e2e
