#pragma once
// The project package the session benchmarks play, made once per run with ffmpeg: a 1920x1080
// 30 fps HLS screen recording of 6 s (a key frame a second), a 640x480 camera, the pointer
// moving across the screen, two slices with a crossfade between them and a title card, a zoom,
// a title over the whole scene and, when asked, a blur mask. Removed with its parent folder by
// the caller.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "vl_platform/child_process.h"
#include "vl_project/envelope.h"
#include "vl_project/new_items.h"
#include "vl_project/project.h"
#include "vl_project/tracks.h"

namespace vl_bench {

namespace fs = std::filesystem;

inline constexpr double kFps = 30;

inline bool ffmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  auto r = vl_platform::run_to_completion(vl_platform::Command{"ffmpeg", all});
  return r && r->exit_code == 0;
}

inline void write_text(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline vl_project::Slice slice(const char* id, double start, double end) {
  vl_project::Slice s;
  s.id = id;
  s.source_start_ms = start;
  s.source_end_ms = end;
  return s;
}

// One event of the input recorder's files, at `ms` of process time.
inline std::string input_event(const char* type, int ms, int x, int y) {
  return R"({"type": ")" + std::string(type) + R"(", "processTimeMs": )" + std::to_string(ms) +
         R"(, "unixTimeMs": 0, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
         R"(, "cursorId": "arrow"})";
}

// A project with one empty "recording" scene, as a new recording's project starts.
inline vl_project::Project recording_project() {
  vl_project::Project p;
  p.version = "4.0.0";
  p.id = "bench";
  p.name = "Bench";
  vl_project::Scene scene;
  scene.type = "recording";
  scene.id = "sc";
  scene.name = "Default";
  p.scenes.push_back(std::move(scene));
  return p;
}

inline void write_project(const fs::path& package, const vl_project::Project& p) {
  write_text(package / "project.json",
             vl_project::write_envelope(vl_project::Envelope{vl_json::write_record(p), std::nullopt}));
}

// The metadata of a recording with one display session of `ms` in `file`.
inline void write_display_metadata(const fs::path& recording, double ms, const std::string& file) {
  const std::string d = std::to_string(static_cast<long long>(ms));
  write_text(recording / "metadata.json", R"({"recorders": [
    {"id": "d", "type": "display", "sessions": [{"durationMs": )" + d + R"(, "processTimeStartMs": 0,
      "processTimeEndMs": )" + d + R"(, "unixStartMs": 0, "unixEndMs": )" + d + R"(, "outputFilename": ")" + file +
                                          R"("}]}]})");
}

inline fs::path make_session_package(const std::string& name, bool blur_mask) {
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-" + name + "-" + std::to_string(::getpid())) / "p.vorelle";
  const fs::path rec = dir / "recording";
  fs::create_directories(rec);
  if (!ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=6", "-c:v", "libx264", "-preset",
               "veryfast", "-g", "30", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "2", "-hls_playlist_type",
               "vod", (rec / "screen.m3u8").string()}) ||
      !ffmpeg({"-f", "lavfi", "-i", "smptebars=size=640x480:rate=30:duration=6", "-c:v", "libx264", "-preset",
               "veryfast", "-pix_fmt", "yuv420p", (rec / "camera.mp4").string()})) {
    return {};
  }
  write_text(rec / "metadata.json", R"({"recorders": [
    {"id": "d", "type": "display", "sessions": [{"durationMs": 6000, "processTimeStartMs": 0, "processTimeEndMs": 6000,
      "unixStartMs": 0, "unixEndMs": 6000, "outputFilename": "screen.m3u8"}]},
    {"id": "c", "type": "webcam", "sessions": [{"durationMs": 6000, "processTimeStartMs": 0, "processTimeEndMs": 6000,
      "unixStartMs": 0, "unixEndMs": 6000, "outputFilename": "camera.mp4"}]},
    {"id": "i", "type": "input", "sessions": [{"durationMs": 6000, "processTimeStartMs": 0, "processTimeEndMs": 6000,
      "unixStartMs": 0, "unixEndMs": 6000, "mouseMovesFilename": "mousemoves-0.json",
      "mouseClicksFilename": "mouseclicks-0.json", "keyStrokesFilename": "keystrokes-0.json"}]}]})");
  // The pointer sweeps across the screen and back every two seconds, pressing once a second.
  std::string moves = "[", clicks = "[";
  for (int ms = 0; ms <= 6000; ms += 50) {
    const int phase = ms % 2000, x = 200 + (phase < 1000 ? phase : 2000 - phase) * 3 / 2;
    moves += (ms ? ", " : "") + input_event("mouseMoved", ms, x, 300 + ms / 20);
    if (ms % 1000 == 500) {
      clicks += (clicks.size() > 1 ? ", " : "") + input_event("mouseDown", ms, x, 300 + ms / 20) + ", " +
                input_event("mouseUp", ms + 120, x, 300 + ms / 20);
    }
  }
  write_text(rec / "mousemoves-0.json", moves + "]");
  write_text(rec / "mouseclicks-0.json", clicks + "]");
  write_text(rec / "keystrokes-0.json", "[]");
  vl_project::Project p = recording_project();
  vl_project::Scene& scene = p.scenes.front();
  scene.slices = {slice("a", 0, 2500), slice("b", 3000, 6000), slice("card", 6000, 6000)};
  scene.slices[1].transition = vl_project::Transition{"crossfade", 400};
  scene.slices[2].card = vl_project::Card{500, "#203040"};
  vl_project::Mask mask;
  mask.id = "m";
  mask.type = "blur";
  mask.bounds = {{200, 150, 600, 300}};
  mask.source_end_ms = 6000;
  if (blur_mask) scene.masks.push_back(mask);
  vl_project::Zoom zoom;
  zoom.id = "z";
  zoom.type = "manual";
  zoom.manual_target_point = vl_project::Point{0.3, 0.4};
  zoom.source_start_ms = 500;
  zoom.source_end_ms = 2000;
  scene.zooms.push_back(zoom);
  p.config.styles.background.type = "gradient";
  p.config.cursor.set.id = "macos";
  p.config.cursor.click_effect = vl_project::ClickEffect{vl_project::ClickEffect::Type::Circle, {}};
  // A title as the editor inserts one, words coming in over its first 450 ms.
  vl_project::Clip title = vl_project::tracks::new_title_clip(0, 6000, "Frames as fast as *decoding*");
  title.text->subtitle = "screen, camera, zoom, cursor and title";
  vl_project::Track track;
  track.id = "t";
  track.kind = vl_project::ItemTrackKind::Text;
  track.clips = {title};
  vl_project::tracks::write_tracks(scene, {track});
  write_project(dir, p);
  return dir;
}

}  // namespace vl_bench
