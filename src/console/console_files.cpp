// Files by number: open for output, print a line, close.
#include "console/console.h"

namespace korvat {

void Console::openOutput(int fileNumber, const std::string& name, int location) {
  closeFile(fileNumber, location);
  OpenResult opened = machine_.files().openForOutput(name);
  if (!opened.file) throw RuntimeError{opened.error, location};
  files_[fileNumber] = std::move(opened.file);
}

void Console::filePrint(int fileNumber, std::string_view text, int location) {
  auto it = files_.find(fileNumber);
  if (it == files_.end()) throw RuntimeError{error::kBadFileNumber, location};
  std::string line(text);
  line += "\r\n";
  // One write a line, so a kill loses nothing already printed.
  if (const int err = it->second->write(line)) throw RuntimeError{err, location};
}

void Console::closeFile(int fileNumber, int location) {
  auto it = files_.find(fileNumber);
  if (it == files_.end()) return;
  std::unique_ptr<OutputFile> file = std::move(it->second);
  files_.erase(it);
  if (const int err = file->close()) throw RuntimeError{err, location};
}

void Console::closeAll() {
  for (auto& [number, file] : files_) file->close();
  files_.clear();
}

}  // namespace korvat
