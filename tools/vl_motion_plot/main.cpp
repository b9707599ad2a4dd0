// vl-motion-plot OUT: steps the zoom camera and the drawn cursor at 60 frames a second through
// a made-up 20 s input session and writes every frame's rectangles to OUT.csv and a plot of
// them to OUT.png, so the motion can be looked at.

#include "line_plot.h"
#include "synthetic_input.h"
#include "vl_engine/auto_zoom.h"
#include "vl_engine/camera/smoothed_cursor.h"
#include "vl_engine/camera/zoom_camera.h"
#include "vl_engine/input_track.h"
#include "vl_image/png_encode.h"
#include "vl_project/config.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

namespace cam = vl_engine::camera;

constexpr double kDurationMs = 20000;
// The events' clock starts here while frame times count from 0, so the same value must reach both
// the generator that stamps the events and analyse_input.
constexpr double kSessionStartMs = 1000;
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kScreenW = 1920, kScreenH = 1080;

// Input and result of one simulated frame side by side, so that the table and the plot show the
// same numbers: where the camera and pointer were meant to be, and where the smoothing put them.
struct Frame {
  double t = 0;
  bool zoomed = false;
  vl::Rect camera;
  cam::CameraTarget target;
  double raw_x = 0, raw_y = 0;
  cam::CursorPose cursor;
};

// A 1920 x 1080 canvas with 10 % padding; the 16:9 screen fills the viewport.
cam::CanvasLayout canvas_layout() {
  cam::CanvasLayout l;
  l.canvas = {0, 0, kScreenW, kScreenH};
  // Five percent on each side: 1920 * 0.05 = 96 and 1080 * 0.05 = 54, which leaves 1728 x 972,
  // still 16:9.
  l.screen_frame = l.screen_content = {96, 54, 1728, 972};
  return l;
}

// Turns the automatic zooms of the track into camera zooms. Each gets a follow path over its own
// source time range, sized by what its level leaves visible, so the level must be known before the
// path is computed.
std::vector<cam::CameraZoom> camera_zooms(const vl_engine::InputTrack& track, const cam::CanvasLayout& layout) {
  std::vector<cam::CameraZoom> zooms;
  for (const vl_project::Zoom& z : vl_engine::auto_zooms(track, kDurationMs, 2, true)) {
    cam::CameraZoom zoom = cam::camera_zoom(z, {});
    zoom.path = cam::follow_path(track, z.source_start_ms, z.source_end_ms, {0, 0}, {kScreenW, kScreenH},
                                 cam::visible_part(layout, zoom.level));
    zooms.push_back(std::move(zoom));
  }
  return zooms;
}

// Plays the session frame by frame. The cursor is stepped before the camera because the camera's
// focus is the smoothed position, not the recorded one. The track needs at least one sample, since
// front() is undefined on an empty vector; main returns before calling this if there is none.
std::vector<Frame> run(const vl_engine::InputTrack& track) {
  const vl_project::AnimationsConfig springs;
  const cam::CanvasLayout layout = canvas_layout();
  cam::ZoomCamera camera = cam::ZoomCamera::make(camera_zooms(track, layout), springs.screen_movement_spring, layout, false);
  cam::SmoothedCursor cursor = cam::SmoothedCursor::make(springs.mouse_movement_spring);
  const vl_project::CursorConfig cursor_settings;

  std::vector<Frame> frames;
  // Time is computed from the index instead of summed, so rounding errors don't build up. 20000 ms
  // at 60 frames a second gives 1200 frames, i = 0 to 1199.
  for (int i = 0; i * kFrameMs < kDurationMs; ++i) {
    Frame f;
    f.t = i * kFrameMs;
    // No time has passed before the first frame; the later ones all advance by one fixed step.
    const double dt = i == 0 ? 0 : kFrameMs;
    if (i == 0) cursor.reinitialize(track, f.t);  // the first frame is a discontinuity
    f.cursor = *cursor.step(track, f.t, dt, cursor_settings.rotation_mode == "velocity",
                            cursor_settings.rotate_on_x_movement_ratio, cursor_settings.base_rotation);
    // The camera takes the focus as a fraction of the screen: a pointer at (960, 540) becomes
    // (0.5, 0.5).
    const cam::Vec2 focus{f.cursor.x / kScreenW, f.cursor.y / kScreenH};
    // Placing the camera needs a focus, so it waits until the cursor has been stepped, yet it must
    // come before the camera's own first step.
    if (i == 0) camera.snap(f.t, focus);
    f.target = camera.target(f.t, focus);
    f.camera = camera.step(f.t, focus, dt).rect;
    f.zoomed = camera.zoom_at(f.t) != nullptr;
    // Finds the first sample later than t; the one before it is the last known recorded position.
    // With samples at 0, 16 and 33 ms, t = 20 picks the one at 16. Before the first sample, the
    // first one stands in. The binary search relies on samples being sorted by time.
    auto after = std::upper_bound(track.samples.begin(), track.samples.end(), f.t,
                                  [](double t, const vl_engine::CursorSample& s) { return t < s.time_ms; });
    const vl_engine::CursorSample& raw = after == track.samples.begin() ? track.samples.front() : *std::prev(after);
    f.raw_x = raw.x;
    f.raw_y = raw.y;
    frames.push_back(f);
  }
  return frames;
}

// Writes one row per frame. The header and the format arguments are matched only by position, so a
// new column has to go into the same place in both. A file that couldn't be opened also ends up as
// false here, since the stream's failure state sticks until the final flush.
bool write_csv(const std::string& path, const std::vector<Frame>& frames) {
  std::ofstream out(path);
  out << "t_ms,zoomed,camera_x,camera_y,camera_w,camera_h,target_x,target_y,target_w,target_h,"
         "recorded_x,recorded_y,cursor_x,cursor_y,cursor_scale,cursor_angle\n";
  for (const Frame& f : frames) {
    char line[512];
    std::snprintf(line, sizeof line, "%.3f,%d,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.1f,%.1f,%.3f,%.3f,%.4f,%.4f\n",
                  f.t, f.zoomed ? 1 : 0, f.camera.x, f.camera.y, f.camera.width, f.camera.height, f.target.x,
                  f.target.y, f.target.width, f.target.height, f.raw_x, f.raw_y, f.cursor.x, f.cursor.y,
                  f.cursor.scale, f.cursor.angle);
    out << line;
  }
  return bool(out.flush());
}

bool write_png(const std::string& path, const std::vector<Frame>& frames) {
  // Builds one value per frame from the given field, so every series has the same length and
  // sample i means the same moment in each panel.
  auto column = [&](auto field) {
    std::vector<double> v;
    for (const Frame& f : frames) v.push_back(field(f));
    return v;
  };
  std::vector<std::pair<std::size_t, std::size_t>> zoomed;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].zoomed) continue;
    // Both ends of a range are inclusive. Zoomed frames 3, 4, 5 and 9 give {3, 5} and {9, 9}.
    if (!zoomed.empty() && zoomed.back().second + 1 == i) {
      zoomed.back().second = i;
    } else {
      zoomed.emplace_back(i, i);
    }
  }
  const vl_tools::Rgb grey{170, 170, 170}, blue{30, 90, 200}, red{210, 50, 40}, pink{240, 170, 160},
      green{40, 150, 70}, light_green{160, 210, 170};
  // Later series are drawn over earlier ones, so each target or recorded line comes before its
  // smoothed one, which stays visible where they meet. The legend printed by main repeats these
  // colours and the panel order by hand; change them together.
  const std::vector<vl_tools::Panel> panels{
      {{{column([](const Frame& f) { return f.target.x; }), grey}, {column([](const Frame& f) { return f.camera.x; }), blue},
        {column([](const Frame& f) { return f.target.width; }), pink}, {column([](const Frame& f) { return f.camera.width; }), red}},
       zoomed},
      {{{column([](const Frame& f) { return f.raw_x; }), grey}, {column([](const Frame& f) { return f.cursor.x; }), blue},
        {column([](const Frame& f) { return f.raw_y; }), light_green}, {column([](const Frame& f) { return f.cursor.y; }), green}},
       zoomed},
      {{{column([](const Frame& f) { return f.cursor.angle; }), blue}}, zoomed},
      {{{column([](const Frame& f) { return f.cursor.scale; }), red}}, zoomed},
  };
  auto png = vl_image::encode_png(vl_tools::plot_panels(panels, 1600, 1000), vl_image::kFastPng);
  if (!png) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vl-motion-plot OUT (writes OUT.csv and OUT.png)\n");
    return 2;
  }
  const std::string out = argv[1];
  // The seed is fixed, so repeated runs feed the same session to the engine and their output can
  // be compared.
  const auto events = vl_tools::synthetic_session(kDurationMs, 7, kSessionStartMs);
  const vl_project::CursorConfig cursor_settings;
  const vl_engine::InputTrack track =
      vl_engine::analyse_input(events.mouse_moves, events.mouse_clicks, events.key_strokes, {0, 0, kScreenW, kScreenH},
                               {}, kSessionStartMs, cursor_settings.remove_shake_treshold);
  if (track.samples.empty()) {
    std::fprintf(stderr, "vl-motion-plot: the made-up session has no pointer samples\n");
    return 1;
  }
  const std::vector<Frame> frames = run(track);
  // The picture isn't attempted once the table has failed, so the message names both files.
  if (!write_csv(out + ".csv", frames) || !write_png(out + ".png", frames)) {
    std::fprintf(stderr, "vl-motion-plot: cannot write %s.csv or %s.png\n", out.c_str(), out.c_str());
    return 1;
  }
  std::printf("%zu frames, %zu clicks, %zu key presses -> %s.csv, %s.png\n", frames.size(), track.clicks.size(),
              track.key_presses.size(), out.c_str(), out.c_str());
  std::printf("panels top to bottom (shaded: a zoom in force):\n"
              "  camera: left edge (blue; target grey), width (red; target pink)\n"
              "  cursor: x (blue; recorded grey), y (green; recorded light green)\n"
              "  cursor angle\n"
              "  cursor scale\n");
  return 0;
}
