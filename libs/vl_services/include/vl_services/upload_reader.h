#pragma once
// The body of a share upload: pulls the video file through in the HTTP client's chunk size,
// stops as soon as the share's cancel flag is set, and reports the fraction sent whenever its
// whole percentage changes (so at most about 100 reports per upload).

#include "vl_core/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>

namespace vl_services::share {

struct ReadError {
  std::string message;  // "cancelled" for a stop, else the system's text
  friend bool operator==(const ReadError&, const ReadError&) = default;
};

// What the reader reads from: an open file, or a stand-in in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes read into `into` (0 at the end), or the failure.
  virtual vl::Result<std::size_t, ReadError> read(std::span<char> into) = 0;
};

// The file at `path`, open for reading; an error with the system's text when it cannot be opened.
vl::Result<std::unique_ptr<ByteSource>, ReadError> open_file_source(const std::filesystem::path& path);

using UploadProgress = std::function<void(float fraction)>;

class CancellableReader {
 public:
  // `size` is the length the caller announced (Content-Length); 0 counts as 1 for the fraction.
  CancellableReader(std::stop_token cancel, UploadProgress progress, std::unique_ptr<ByteSource> file,
                    std::uint64_t size)
      : cancel_(std::move(cancel)), progress_(std::move(progress)), file_(std::move(file)), size_(size) {}

  // Fails with "cancelled" before touching the file when the flag is set; a failed read of the
  // file passes its error through and counts nothing.
  vl::Result<std::size_t, ReadError> read(std::span<char> into);
  // Reads until the end; the bytes read so far stay in `out` after a failure.
  vl::Result<void, ReadError> read_to_end(std::string& out);
  std::uint64_t sent() const { return sent_; }

 private:
  std::stop_token cancel_;
  UploadProgress progress_;
  std::unique_ptr<ByteSource> file_;
  std::uint64_t sent_ = 0;
  std::uint64_t size_;
};

}  // namespace vl_services::share
