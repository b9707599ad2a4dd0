/*
 * Creates a project package from a finished recording: it reads the metadata, makes the package
 * folder, moves the recording in, builds the config, one scene and the markers, and saves the
 * result. The metadata is read first, so an unreadable recording fails before any folder is made.
 * Once the package folder exists, each failure goes through one undo step that puts the recording
 * back. Automatic zooms read the input from the recording's new place, so they have to come after
 * the move.
 */
#include "vl_session/create/new_project.h"

#include <cmath>
#include <cstdio>

#include "input_track.h"
#include "vl_core/file_name.h"
#include "vl_engine/auto_zoom.h"
#include "vl_engine/device_frames.h"
#include "vl_engine/input_track.h"
#include "vl_project/ids.h"
#include "vl_json/datetime.h"
#include "vl_project/new_items.h"
#include "vl_project/package_copy.h"
#include "vl_project/package_meta.h"
#include "vl_project/package_save.h"
#include "vl_recording/session_extensions.h"
#include "vl_project/tracks.h"
#include "vl_session/create/move_dir.h"
#include "vl_session/system_wallpapers.h"

namespace vl_session::create {
namespace {

namespace fs = std::filesystem;
using vl_project::Config;
using vl_project::Rect;
using vl_recording::RecorderEntry;
using vl_recording::RecordingMetadata;

// The built-in default background and the one a new project falls back to.
constexpr std::string_view kDefaultBackground = "macOS/san-francisco-dark.jpg";
constexpr std::string_view kFallbackBackground = "Neon/dracula.jpg";
constexpr double kAutoZoomLevel = 2.0;
constexpr double kDeviceFramePadding = 0.08;
constexpr double kPhoneRatio = 1.6;  // long side over short side from which a device is a phone

SessionError io_error(const std::error_code& ec) { return SessionError::message(ec.message()); }

// The captured area: the first session's bounds, else the recorder's crop rectangle.
std::optional<Rect> screen_area(const RecorderEntry& screen) {
  if (!screen.sessions.empty() && screen.sessions.front().bounds) return screen.sessions.front().bounds;
  return vl_recording::crop_rect(screen);
}

// A missing screen recorder is treated like one without a crop rectangle: square corners, and no
// padding unless the caller gave a config, whose own padding is then kept.
void choose_look(Config& config, const RecorderEntry* screen, bool config_given) {
  if (screen && vl_recording::crop_rect(*screen)) {
    config.styles.screen_border_radius = 16;
  } else {
    config.styles.screen_border_radius = 0;
    if (!config_given) config.output.padding_ratio01 = 0;
  }
  auto& background = config.styles.background.system_name;
  // Only an unset background or one of the two built-in names is replaced; another chosen
  // wallpaper stays.
  if (!background || *background == kDefaultBackground || *background == kFallbackBackground) {
    background = system_wallpapers::default_wallpaper().value_or(std::string(kFallbackBackground));
  }
}

// Has to run after choose_look, since it overwrites the padding and corner radius set there. Both
// are set even when the captured area is unknown; only the frame itself then stays as the config
// had it.
void add_device_frame(Config& config, const RecorderEntry* screen) {
  if (const auto area = screen ? screen_area(*screen) : std::nullopt) {
    // fmax and fmin pass over a side that is not a number.
    const double long_side = std::fmax(area->width, area->height);
    const double short_side = std::fmin(area->width, area->height);
    // An area of 2532 x 1170 gives 2.16, a phone; 2732 x 2048 gives 1.33, a tablet. The floor of 1
    // avoids a division by zero, so an empty area gives 0 and counts as a tablet.
    const double ratio = long_side / std::fmax(short_side, 1.0);
    const auto kind = ratio >= kPhoneRatio ? vl_engine::DeviceKind::Phone : vl_engine::DeviceKind::Tablet;
    config.device.enable_mockup = true;
    config.device.frame_key = vl_engine::device_frame_key(kind, vl_engine::FrameColor::Black);
  }
  config.output.padding_ratio01 = kDeviceFramePadding;
  config.styles.screen_border_radius = 0;
}

// Zooms from the first input recorder's first session; none when its files cannot be read.
// `screen` is the metadata's display recorder.
std::vector<vl_project::Zoom> automatic_zooms(const RecordingMetadata& metadata, const RecorderEntry& screen,
                                              const fs::path& recording, const Config& config, double duration) {
  if (screen.sessions.empty()) return {};
  const Rect area = screen_area(screen).value_or(Rect{0, 0, 0, 0});
  const auto track = source::read_input_track(metadata, recording, area, config.cursor.remove_shake_treshold);
  if (!track) return {};
  // Zooming on typing is on unless the config turns it off.
  return vl_engine::auto_zooms(*track, duration, kAutoZoomLevel, config.zooms.vl_zoom_on_typing.value_or(true));
}

// The scene starts with a single slice that covers the source from 0 to the summed session
// duration.
vl_project::Slice whole_recording_slice(double duration) {
  vl_project::Slice slice;
  slice.id = vl_project::new_id();
  slice.source_start_ms = 0;
  slice.source_end_ms = duration;
  return slice;
}

}  // namespace

// Gives the marker's moment as UTC text with milliseconds, or an empty text when the moment is not
// finite or its year lies outside 0000 to 9999. A start of 1000 and a marker of 1250 make 2250,
// which splits into second 2 and ".250Z".
std::string marker_date_text(double unix_start_ms, double marker_ms) {
  constexpr double kFirstSecond = -62167219200.0;  // 0000-01-01T00:00:00Z
  constexpr double kLastSecond = 253402300799.0;   // 9999-12-31T23:59:59Z
  const double at = unix_start_ms + marker_ms;
  // Rounding down rather than toward zero keeps the milliseconds positive before 1970: -1 becomes
  // second -1 and 999 ms.
  const double seconds = std::floor(at / 1000);
  if (!std::isfinite(at) || seconds < kFirstSecond || seconds > kLastSecond) return {};
  // The cap keeps the fraction at three digits, which the text and the small buffer count on.
  const auto millis = static_cast<int>(std::fmin(std::floor(at - seconds * 1000), 999));
  std::string text = vl_json::format_datetime({static_cast<std::int64_t>(seconds), 0});
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", millis);
  text.pop_back();  // "Z"
  return text + fraction;
}

// Returns the saved package, or the error of the step that failed. On success the recording no
// longer lies in recording_folder but inside the package.
vl::Result<SessionPackage, SessionError> new_project_from_recording(const fs::path& recording_folder,
                                                                    NewProjectOptions options) {
  auto metadata = vl_recording::load_recording_metadata(recording_folder);
  if (!metadata) return vl::Err(SessionError::from(vl_project::Error::from(metadata.error())).with_context("reading recording metadata"));

  std::error_code ec;
  fs::create_directories(options.projects_dir, ec);
  if (ec) return vl::Err(io_error(ec).with_context("creating " + options.projects_dir.string()));

  // The package folder is made by a create that fails on an existing one, so two projects made
  // at once never share a folder.
  const std::string name = vl::sanitize_file_name(options.name, vl::kPackageFileName);
  auto made = vl_project::package::create_unique_package(options.projects_dir, name);
  if (!made) return vl::Err(SessionError::from(made.error()));
  const fs::path package_dir = *made;
  const fs::path recording = package_dir / "recording";
  // A failure after the package folder exists leaves nothing half-made: whatever of the
  // recording reached the package goes back where it was, then the package folder is removed
  // (kept when the move back fails, so no file of the recording is lost).
  const auto undo = [&](SessionError error) -> vl::Result<SessionPackage, SessionError> {
    std::error_code ignored;
    // Nothing at this path means the move had not started, so the package folder can go at once.
    // The caller gets the original error, even when moving back fails.
    if (fs::exists(fs::symlink_status(recording, ignored)) && !move_dir(recording, recording_folder)) {
      return vl::Err(std::move(error));
    }
    fs::remove_all(package_dir, ignored);
    return vl::Err(std::move(error));
  };
  for (const char* folder : {"data", "QuickLook", "assets"}) {
    fs::create_directories(package_dir / folder, ec);
    if (ec) return undo(io_error(ec));
  }
  // Comes after the subfolders are made, so a failure there finds the recording still in its old
  // place.
  if (auto moved = move_dir(recording_folder, recording); !moved) {
    return undo(io_error(moved.error()).with_context("moving the recording into the package"));
  }

  const auto now = vl_json::DateTime::now();
  vl_project::Project project;
  project.version = "4.0.0";
  project.id = vl_project::new_id();
  project.name = name;
  project.created_at = now;
  project.updated_at = now;
  project.data.insert("recordingFlags", vl_json::Value(vl_json::Array{}));

  const bool config_given = options.config.has_value();
  Config config = config_given ? std::move(*options.config) : Config::defaults();
  // The crop is the one part of a given config that is always reset here; choose_look may still
  // change its corners and background.
  if (config_given) config.crop = vl_project::CropConfig{};

  // Points into the metadata, so it must not be used after the metadata is moved into the package
  // below.
  const RecorderEntry* screen = vl_recording::display_recorder(*metadata);
  choose_look(config, screen, config_given);
  if (options.device_frame) add_device_frame(config, screen);

  double duration = 0;
  // Sessions are laid end to end: 4000 and 6000 ms give 10000, the length used for the slice, the
  // zooms and the chapter limits.
  for (const auto& session : metadata->sessions) duration += session.duration_ms;

  vl_project::Scene scene = vl_project::new_scene("Default", 0);
  scene.slices = {whole_recording_slice(duration)};
  if (options.auto_zoom && screen) scene.zooms = automatic_zooms(*metadata, *screen, recording, config, duration);
  if (auto chapters = chapters_from_markers(options.markers, duration); !chapters.empty()) {
    vl_project::tracks::write_chapters(scene, std::move(chapters));
  }
  // Moved only now, because automatic_zooms above still reads the config.
  project.config = std::move(config);
  project.scenes.push_back(std::move(scene));

  // Marker dates count from the first session's start, or from 1970 when there is no session.
  const double start = metadata->sessions.empty() ? 0 : metadata->sessions.front().unix_start_ms;
  SessionPackage package;
  // Every marker is stored, also those that chapters_from_markers passed over, and one without a
  // valid date keeps an empty date text.
  for (double m : options.markers) {
    package.markers.push_back(vl_json::Value(
        vl_json::Object{{"id", vl_json::Value(vl_project::new_id())},
                                 {"date", vl_json::Value(marker_date_text(start, m))}}));
  }
  package.project = std::move(project);
  package.folder = package_dir;
  package.meta = vl_project::PackageMeta::create();
  package.recording = std::move(*metadata);
  package.migrated = false;

  if (auto saved = vl_project::save_project(package); !saved) return undo(SessionError::from(saved.error()));
  return package;
}

}  // namespace vl_session::create
