/*
 * Owns each open output file under its number until it is closed; failures throw, except in
 * closeAll.
 */
#include "console/file_table.h"

#include "console/runtime_error.h"

namespace korvat {

void FileTable::openOutput(int fileNumber, const std::string& name, int location) {
  // A number still in use gives up its old file first; if that close fails, the new file is not
  // opened.
  close(fileNumber, location);
  OpenResult opened = files_.openForOutput(name);
  if (!opened.file) {
    std::string cause;
    if (opened.error == error::kAccessDenied) cause = files_.refusalCause(name);
    throw RuntimeError{opened.error, location, cause};
  }
  open_[fileNumber] = std::move(opened.file);
}

void FileTable::print(int fileNumber, std::string_view text, int location) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) throw RuntimeError{error::kBadFileNumber, location};
  std::string line(text);
  line += "\r\n";
  // One write a line, so a kill loses nothing already printed.
  if (const int err = it->second->write(line)) throw RuntimeError{err, location};
}

void FileTable::close(int fileNumber, int location) {
  auto it = open_.find(fileNumber);
  if (it == open_.end()) return;
  // Out of the table before the close, so the number is free even when the close fails and throws.
  std::unique_ptr<OutputFile> file = std::move(it->second);
  open_.erase(it);
  if (const int err = file->close()) throw RuntimeError{err, location};
}

// Close errors are dropped, so one failing file does not keep the rest open.
void FileTable::closeAll() {
  for (auto& [number, file] : open_) file->close();
  open_.clear();
}

}  // namespace korvat
