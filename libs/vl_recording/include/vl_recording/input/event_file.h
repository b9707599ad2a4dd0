#pragma once
// The per-session input event files as the input recorder writes them: "[", then each event as
// one compact object with its keys in byte order, "\n" before the first and ",\n" before every
// later one, and "\n]" when finished.

#include "vl_core/result.h"
#include "vl_recording/input_event.h"
#include "vl_recording/error.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vl_recording::input {

using vl_recording::InputEvent;

// One event's object, as the files hold it.
std::string event_text(const InputEvent& event);

// The pieces of an event file's text, shared by every writer of such files: the recorder
// streams them, the rewrites of a finished recording write whole lists.
inline constexpr std::string_view kListOpen = "[";
inline constexpr std::string_view kBeforeFirst = "\n";
inline constexpr std::string_view kBetween = ",\n";
inline constexpr std::string_view kListClose = "\n]";

class EventFile {
 public:
  static vl::Result<EventFile, RecordingError> create(const std::filesystem::path& path);
  EventFile(EventFile&& other) noexcept;
  EventFile& operator=(EventFile&& other) noexcept;
  ~EventFile();  // flushes what is buffered and closes, without the closing "\n]"

  // A failed write loses this event only; the file stays open.
  vl::Result<void, RecordingError> write(const InputEvent& event);
  // "\n]", flushed, closed.
  vl::Result<void, RecordingError> finish();
  // Flushes what is buffered and closes, without the closing "\n]"; a failure is dropped.
  void close();

  const std::filesystem::path& path() const { return path_; }
  std::uint64_t count() const { return count_; }

 private:
  static constexpr std::size_t kBufferSize = 8192;
  EventFile(std::filesystem::path path, int fd);
  vl::Result<void, RecordingError> flush();

  std::filesystem::path path_;
  int fd_ = -1;
  std::string buffer_;
  std::uint64_t count_ = 0;
};

// Which file an event type goes to.
enum class EventKind : std::uint8_t { KeyStrokes, MouseClicks, MouseMoves };
// "keyDown"/"keyUp" key strokes, "mouseDown"/"mouseUp" clicks, every other type mouse moves.
EventKind route(std::string_view type);

// The three files of one session, in the order key strokes, mouse clicks, mouse moves.
class SessionEventFiles {
 public:
  // All three or none: when one cannot be created, those already created are closed unfinished.
  static vl::Result<SessionEventFiles, RecordingError> create(const std::filesystem::path& folder,
                                                              std::uint64_t session);
  vl::Result<void, RecordingError> write(const InputEvent& event);
  // Finishes them in order and stops at the first failure; the rest are only closed.
  vl::Result<void, RecordingError> finish();

  const EventFile& file(EventKind kind) const { return files_[static_cast<std::size_t>(kind)]; }

 private:
  explicit SessionEventFiles(std::array<EventFile, 3> files) : files_(std::move(files)) {}
  std::array<EventFile, 3> files_;
};

}  // namespace vl_recording::input
