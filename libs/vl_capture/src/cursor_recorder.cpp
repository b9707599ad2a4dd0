#include "vl_capture/cursor_recorder.h"

#include <chrono>
#include <optional>
#include <thread>

#include "vl_capture/win.h"
#include "vl_core/shortest_number.h"

namespace vl_capture {
namespace {

constexpr std::string_view kCursorComponent = "CursorRecorder";
constexpr auto kTick = std::chrono::nanoseconds(16667000);

bool usable(const cursor::CursorImage& img) {
  return img.width >= 1 && img.width <= 512 && img.height >= 1 && img.height <= 512 &&
         img.pixels.size() == std::size_t(img.width) * img.height * 4;
}

void announce(CursorRecorder::Shared& s, const std::string& id, const CursorRecorder::Sink& sink) {
  bool changed = false;
  {
    std::lock_guard lock(s.current_mutex);
    if (s.current != id) {
      s.current = id;
      changed = true;
    }
  }
  if (changed && sink) sink(id);  // outside every lock
}

// Polls that may find an image of another cursor than the one the server announced (one
// fetched just before the change reached the server's image) before that image is taken.
constexpr int kStaleImageRetries = 3;
// Polls that may find no image at all before the change is given up: the server refuses the
// fetch for a moment while it changes the cursor, for longer on a loaded machine.
constexpr int kMissingImageRetries = 30;

// One sample; `last` is the serial seen at the previous one, `retries` how many polls in a row
// fetched no image or an image of another cursor than the one announced.
void sample(CursorRecorder::Shared& s, vl_platform::CursorWatcher& watcher, std::optional<std::uint64_t>& last,
            int& retries, const CursorRecorder::Sink& sink, const RecordingLog& log) {
  const auto serial = watcher.current_serial();
  if (!serial || serial == last) return;
  std::optional<std::string> id;
  {
    std::lock_guard lock(s.handles_mutex);
    if (auto it = s.handles.find(*serial); it != s.handles.end()) id = it->second;
  }
  if (!id) {
    auto pixels = watcher.current_image();
    // Taken as this serial's, an older cursor's image would stand for the new cursor, and a
    // fetch that failed would drop the change: either way the change would never be told, so
    // the image is asked for again at the next polls.
    if (!pixels && ++retries <= kMissingImageRetries) return;
    if (pixels && pixels->serial != *serial && ++retries <= kStaleImageRetries) return;
    retries = 0;
    cursor::CursorImage image;
    if (pixels) image = cursor::to_cursor_image(*pixels);
    if (!pixels || !usable(image)) {
      last = serial;  // tried again only after another cursor was shown
      return;
    }
    const std::uint64_t hash = cursor::pixel_hash(image.pixels);
    const std::string new_id = cursor::custom_cursor_id(hash);
    auto saved = s.store.save_image(new_id, false, image, hash);
    if (saved) {
      id = *saved;
      if (*id == new_id) log.notice(kCursorComponent, "Saved new cursor image. id=" + new_id);
    } else {
      log.warning(kCursorComponent, "Could not save cursor " + new_id + ": " + saved.error().fmt());
      id = new_id;
    }
    std::lock_guard lock(s.handles_mutex);
    if (s.handles.size() > cursor::kMaxHandles) s.handles.clear();
    s.handles[*serial] = *id;
  }
  announce(s, *id, sink);
  last = serial;
}

double primary_scale() {
  for (const auto& m : win::list_monitors())
    if (m.is_primary) return m.scale;
  return 1.0;
}

}  // namespace

vl::Result<CursorRecorder, RecordingError> CursorRecorder::start(const std::filesystem::path& folder,
                                                                 RecordingLog log, Sink sink) {
  return start(folder, std::move(log), std::move(sink), vl_platform::open_x11_cursor_watcher(), primary_scale());
}

vl::Result<CursorRecorder, RecordingError> CursorRecorder::start(const std::filesystem::path& folder,
                                                                 RecordingLog log, Sink sink,
                                                                 std::unique_ptr<vl_platform::CursorWatcher> watcher,
                                                                 double scale) {
  const std::filesystem::path cursors = folder / "cursors";
  std::error_code ec;
  std::filesystem::create_directories(cursors, ec);
  if (ec) return vl::Err(RecordingError::io_at(cursors, ec));

  auto shared = std::make_shared<Shared>(folder, scale);
  int loaded = 0;
  // Without a single cursor stored, the first store failure is the cause the user is told: on a
  // full disk that is a file and the system's error, not the cursors themselves.
  std::optional<RecordingError> first_failure;
  for (const auto& system : cursor::kSystemCursors) {
    std::optional<vl_platform::CursorPixels> themed;
    if (watcher) themed = watcher->theme_cursor(cursor::theme_name(system.id));
    cursor::CursorImage image = themed ? cursor::to_cursor_image(*themed) : cursor::builtin_image(system.id);
    if (!usable(image)) image = cursor::builtin_image(system.id);
    ++loaded;
    const std::uint64_t hash = cursor::pixel_hash(image.pixels);
    auto saved = shared->store.save_image(system.id, true, image, hash);
    if (!saved) {
      log.warning(kCursorComponent, "Could not save cursor " + std::string(system.id) + ": " + saved.error().fmt());
      if (!first_failure) first_failure = saved.error();
    }
  }
  const std::size_t saved = shared->store.entries().size();
  log.notice(kCursorComponent, "Preloaded system cursors. loaded=" + std::to_string(loaded) + " saved=" +
                             std::to_string(saved) + " scale=" + vl::shortest_number(scale));
  if (saved == 0) return vl::Err(first_failure ? *first_failure : RecordingError::capture("could not render any system cursor"));

  CursorRecorder r;
  r.shared_ = shared;
  try {
    r.poll_ = StoppableThread(
        "vl-cursor-poll", [shared, watcher = std::shared_ptr<vl_platform::CursorWatcher>(std::move(watcher)),
                           sink = std::move(sink), log](std::stop_token stop) {
          std::optional<std::uint64_t> last;
          int retries = 0;
          auto base = std::chrono::steady_clock::now();
          while (!stop.stop_requested()) {
            const auto deadline = base + kTick;
            if (watcher) sample(*shared, *watcher, last, retries, sink, log);
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
              base = now;
            } else {
              std::this_thread::sleep_until(deadline);
              base = deadline;
            }
          }
        });
  } catch (const std::system_error& e) {
    return vl::Err(RecordingError::io_at("thread", e.code()));
  }
  return r;
}

std::string CursorRecorder::current_id() const {
  std::lock_guard lock(shared_->current_mutex);
  return shared_->current;
}

}  // namespace vl_capture
