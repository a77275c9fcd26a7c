/*
 * Keeps each output file as a string in a map; the file object handed out writes straight into
 * that string, so contents shows the bytes before the file is closed.
 */
#include "platform/memory/memory_files.h"

namespace korvat {
namespace {

class MemoryFile : public OutputFile {
 public:
  MemoryFile(std::string& data, std::size_t capacity) : data_(data), capacity_(capacity) {}
  int write(std::string_view bytes) override {
    if (closed_) return error::kAccessDenied;
    // All or nothing: with capacity 10 and 8 bytes held, 2 more fit, but 3 are refused whole.
    if (data_.size() + bytes.size() > capacity_) return error::kDiskFull;
    data_.append(bytes);
    return 0;
  }
  int close() override {
    closed_ = true;
    return 0;
  }

 private:
  std::string& data_;
  std::size_t capacity_;
  bool closed_ = false;
};

}  // namespace

OpenResult MemoryFileSystem::openForOutput(const std::string& name) {
  ++opens;
  if (auto it = openError.find(name); it != openError.end()) return {nullptr, it->second};
  // Inserting other names leaves this reference valid; erasing the entry while the file is open
  // would not.
  std::string& data = contents[name];
  data.clear();
  auto cap = capacity.find(name);
  const std::size_t limit = cap == capacity.end() ? std::string::npos : cap->second;
  return {std::make_unique<MemoryFile>(data, limit), 0};
}

}  // namespace korvat
