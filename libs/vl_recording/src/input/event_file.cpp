#include "vl_recording/input/event_file.h"

#include "json_layout.h"
#include "vl_json/print.h"
#include "vl_recording/file_names.h"
#include "vl_recording/metadata/metadata_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vl_recording::input {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::string event_text(const InputEvent& event) {
  return vl_json::print_compact(sort_keys(vl_json::write_record(event), false));
}

EventFile::EventFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {
  buffer_.reserve(kBufferSize);
  buffer_.append(kListOpen);
}

EventFile::EventFile(EventFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      count_(other.count_) {}

EventFile& EventFile::operator=(EventFile&& other) noexcept {
  if (this != &other) {
    close();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    count_ = other.count_;
  }
  return *this;
}

EventFile::~EventFile() { close(); }

vl::Result<EventFile, RecordingError> EventFile::create(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return vl::Err(RecordingError::io_at(path, last_error()));
  return EventFile(path, fd);
}

vl::Result<void, RecordingError> EventFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto ec = last_error();
      buffer_.erase(0, done);
      return vl::Err(RecordingError::io_at(path_, ec));
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return {};
}

void EventFile::close() {
  if (fd_ < 0) return;
  (void)flush();
  ::close(fd_);
  fd_ = -1;
}

vl::Result<void, RecordingError> EventFile::write(const InputEvent& event) {
  if (fd_ < 0) return vl::Err(RecordingError::io_at(path_, std::make_error_code(std::errc::bad_file_descriptor)));
  const std::string object = event_text(event);
  buffer_.append(count_ == 0 ? kBeforeFirst : kBetween);
  buffer_.append(object);
  ++count_;
  if (buffer_.size() >= kBufferSize) return flush();
  return {};
}

vl::Result<void, RecordingError> EventFile::finish() {
  if (fd_ < 0) return vl::Err(RecordingError::io_at(path_, std::make_error_code(std::errc::bad_file_descriptor)));
  buffer_.append(kListClose);
  auto flushed = flush();
  const int fd = std::exchange(fd_, -1);
  const bool closed = ::close(fd) == 0;
  if (!flushed) return flushed;
  if (!closed) return vl::Err(RecordingError::io_at(path_, last_error()));
  return {};
}

EventKind route(std::string_view type) {
  if (type == "keyDown" || type == "keyUp") return EventKind::KeyStrokes;
  if (type == "mouseDown" || type == "mouseUp") return EventKind::MouseClicks;
  return EventKind::MouseMoves;
}

vl::Result<SessionEventFiles, RecordingError> SessionEventFiles::create(const std::filesystem::path& folder,
                                                                        std::uint64_t session) {
  const auto names = input_file_names(session);
  auto keys = EventFile::create(folder / names[0]);
  if (!keys) return vl::Err(std::move(keys).error());
  auto clicks = EventFile::create(folder / names[1]);
  if (!clicks) return vl::Err(std::move(clicks).error());
  auto moves = EventFile::create(folder / names[2]);
  if (!moves) return vl::Err(std::move(moves).error());
  return SessionEventFiles({std::move(*keys), std::move(*clicks), std::move(*moves)});
}

vl::Result<void, RecordingError> SessionEventFiles::write(const InputEvent& event) {
  return files_[static_cast<std::size_t>(route(event.type))].write(event);
}

vl::Result<void, RecordingError> SessionEventFiles::finish() {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (auto ok = files_[i].finish(); !ok) {
      for (std::size_t rest = i + 1; rest < files_.size(); ++rest) files_[rest].close();
      return ok;
    }
  }
  return {};
}

}  // namespace vl_recording::input
