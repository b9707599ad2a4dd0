/*
 * Reads a file in pieces for an upload, with cancelling and progress laid over the plain file
 * reads. Reading to the end goes through the same cancellable read, so it stops and reports
 * progress in the same way. A read of zero bytes marks the end of the file.
 */
#include "vl_services/upload_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vl_services::share {
namespace {

// Owns the descriptor from construction on and closes it in the destructor.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override { ::close(fd_); }
  vl::Result<std::size_t, ReadError> read(std::span<char> into) override {
    for (;;) {
      const ssize_t n = ::read(fd_, into.data(), into.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      // EINTR means a signal broke into the call before any data was read, so the read is simply
      // tried again.
      if (errno != EINTR) return vl::Err(ReadError{std::strerror(errno)});
    }
  }

 private:
  int fd_;
};

}  // namespace

vl::Result<std::unique_ptr<ByteSource>, ReadError> open_file_source(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return vl::Err(ReadError{std::strerror(errno)});
  return std::unique_ptr<ByteSource>(new FileSource(fd));
}

vl::Result<std::size_t, ReadError> CancellableReader::read(std::span<char> into) {
  // Cancelling is looked at between reads; a read already under way finishes first.
  if (cancel_.stop_requested()) return vl::Err(ReadError{"cancelled"});
  auto n = file_->read(into);
  if (!n) return n;
  const std::uint64_t old = sent_;
  sent_ += *n;
  const std::uint64_t d = size_ == 0 ? 1 : size_;
  // Reports only when the whole percentage changes, not on each read. With a size of 1000, going
  // from 0 to 9 bytes is silent, and reaching 10 reports 0.01.
  if (old * 100 / d != sent_ * 100 / d && progress_)
    progress_(static_cast<float>(sent_) / static_cast<float>(d));
  return n;
}

// Appends to what `out` already holds; after an error the pieces read so far stay in it.
vl::Result<void, ReadError> CancellableReader::read_to_end(std::string& out) {
  char buffer[65536];
  for (;;) {
    auto n = read(buffer);
    if (!n) return vl::Err(n.error());
    if (*n == 0) return {};
    out.append(buffer, *n);
  }
}

}  // namespace vl_services::share
