#pragma once
// The cursor recorder: which pointer image the screen shows, sampled 60 times a second on the
// thread "vl-cursor-poll" for the whole recording. Every image not seen before is stored once
// (cursors/<id>.png and cursors.json); every change of the shown image sends its id to the
// input recorder, whose mouse events carry it. At start the fourteen system cursors are
// stored under their names, from the cursor theme or, without one, from built-in images.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vl_capture/recorder_thread.h"
#include "vl_capture/recording_log.h"
#include "vl_platform/cursor_image.h"
#include "vl_recording/cursor/cursor_store.h"

namespace vl_capture {

namespace cursor {

// The pointer images and their list are the recording folder's records.
using vl_recording::cursor::CursorImage;
using vl_recording::cursor::CursorInfo;
using vl_recording::cursor::CursorStore;
using vl_recording::cursor::custom_cursor_id;
using vl_recording::cursor::kInitialCursorId;
using vl_recording::cursor::kSystemCursors;
using vl_recording::cursor::pixel_hash;

// A cursor drawn once on black and once on white (blue, green, red, unused per pixel) gives its
// straight RGBA: the difference between the two is the transparency, the black drawing divided
// by the alpha the colour.
std::vector<std::uint8_t> recover_from_black_and_white(std::span<const std::uint8_t> black,
                                                       std::span<const std::uint8_t> white);

// The cursor theme's X name for a system cursor id ("arrow" is "left_ptr").
std::string_view theme_name(std::string_view id);

// A plain image for a system cursor when no theme has it (arrow, text beam, cross; the rest
// share the arrow).
CursorImage builtin_image(std::string_view id);

CursorImage to_cursor_image(const vl_platform::CursorPixels& pixels);

// More handles than this and the handle map starts again from empty.
inline constexpr std::size_t kMaxHandles = 256;

}  // namespace cursor

class CursorRecorder {
 public:
  using Sink = std::function<void(const std::string&)>;

  [[nodiscard]] static vl::Result<CursorRecorder, RecordingError> start(const std::filesystem::path& folder,
                                                                        RecordingLog log, Sink sink);
  // With the pointer source and display scale given; a missing watcher records only the
  // system cursors.
  [[nodiscard]] static vl::Result<CursorRecorder, RecordingError> start(
      const std::filesystem::path& folder, RecordingLog log, Sink sink,
      std::unique_ptr<vl_platform::CursorWatcher> watcher, double scale);

  CursorRecorder(CursorRecorder&&) noexcept = default;
  CursorRecorder& operator=(CursorRecorder&&) noexcept = default;
  ~CursorRecorder() { stop(); }

  // Sets the stop flag and waits for the poll thread.
  void stop() { poll_.stop(); }

  std::vector<cursor::CursorInfo> entries() const { return shared_->store.entries(); }
  std::string current_id() const;

  struct Shared {
    Shared(std::filesystem::path folder, double scale) : store(std::move(folder), scale) {}
    cursor::CursorStore store;
    std::mutex handles_mutex;
    std::unordered_map<std::uint64_t, std::string> handles;
    std::mutex current_mutex;
    std::string current{cursor::kInitialCursorId};
  };

 private:
  CursorRecorder() = default;
  std::shared_ptr<Shared> shared_;
  StoppableThread poll_;
};

}  // namespace vl_capture
