#pragma once
// Byte streams over file descriptors: a named file or standard input to read,
// standard output and error to write.

#include <memory>
#include <string>

#include "platform/byte_streams.h"

namespace korvat {

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool write(std::string_view bytes) override;
  // The errno of the last write refused, 0 before any.
  int error() const { return error_; }
  // Whether the stream is the file at `path` (symbolic links followed).
  bool isFile(const std::string& path) const;

 private:
  int fd_;
  int error_ = 0;
};

FdSink& standardOutput();
FdSink& standardError();

class FdSource : public ByteSource {
 public:
  ~FdSource() override;
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  // "-" is standard input. Null when the file cannot be opened (or standard
  // input is closed), or is a directory, with the reason in `why`.
  static std::unique_ptr<FdSource> open(const std::string& path, std::string& why);
  // Whether the stream is the file at `path` (symbolic links followed).
  bool isFile(const std::string& path) const;

  ReadOutcome read(std::string& to) override;
  ReadOutcome readReady(std::string& to) override;
  std::string failure() const override { return failure_; }

 private:
  FdSource(int fd, bool owned) : fd_(fd), owned_(owned) {}

  int fd_;
  bool owned_;
  std::string failure_;
};

}  // namespace korvat
