// A recording made on this machine, with a pause, becomes a project whose frames show what the
// screen showed in each of its sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "package_fixture.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "vl_capture/discover.h"
#include "vl_capture/recorder.h"
#include "vl_capture/recorder_thread.h"
#include "vl_media/probe.h"
#include "vl_platform/child_process.h"
#include "vl_platform/xvfb_server.h"
#include "vl_render/compositor.h"
#include "vl_image/png_encode.h"
#include "vl_session/create/new_project.h"
#include "vl_session/edit_session.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;
namespace rec = vl_capture;
using namespace std::chrono_literals;

void paint_screen(const char* colour) {
  auto ran = vl_platform::run_to_completion(vl_platform::Command{"xsetroot", {"-solid", colour}});
  ASSERT_TRUE(ran && ran->exit_code == 0) << colour;
}

struct Rgb {
  int r, g, b;
};

// A pixel of the screen away from the cursor (in the middle) and the camera (bottom right).
Rgb screen_pixel(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
  const std::size_t at = (std::size_t(height / 4) * width + width / 4) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// The length of the display video of one recording session in the package.
double display_video_ms(const fs::path& package, int session) {
  const std::string suffix = "-display-" + std::to_string(session) + ".m3u8";
  for (const auto& entry : fs::directory_iterator(package / "recording")) {
    const std::string name = entry.path().filename().string();
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    auto info = vl_media::probe(entry.path());
    if (!info) break;
    return vl_media::duration_ms(*info).value_or(0);
  }
  ADD_FAILURE() << "no display video of session " << session;
  return 0;
}

TEST(RecordedProject, EverySessionShowsItsScreen) {
  const fs::path dir = testing::fresh_folder();
  vl_platform::XvfbServer xvfb("640x360x24");
  ASSERT_TRUE(xvfb.ok());
  testing::ScopedEnv audio("VL_AUDIO", "synthetic");
  testing::ScopedEnv local("LOCALAPPDATA", std::nullopt);
  (void)rec::process_start();

  // The demo's recording: every source, 3 s, a pause, 2 s more and a marker; the screen is red
  // in the first session and blue in the second.
  const auto displays = rec::discover::list_displays();
  ASSERT_FALSE(displays.empty());
  rec::RecordingOptions options;
  options.output_dir = dir / "recordings/2026-01-02 10.11.12";
  options.version = "vorelle-test";
  options.target = rec::CaptureTarget{rec::CaptureTarget::Display{displays.front().id}};
  options.fps = 30;
  options.microphone = "default";
  options.system_audio = true;
  options.camera = "lavfi:testsrc=size=320x180:rate=30";
  options.record_input = true;
  paint_screen("red");
  auto started = rec::Recorder::start(options, nullptr);
  ASSERT_TRUE(started) << started.error().fmt();
  std::this_thread::sleep_for(3s);
  ASSERT_TRUE(started->end_session());
  paint_screen("blue");
  ASSERT_TRUE(started->start_session());
  std::this_thread::sleep_for(2s);
  started->add_marker();
  const auto markers = started->markers();
  auto finished = rec::Recorder::finish(std::move(*started));
  ASSERT_TRUE(finished) << finished.error().fmt();
  ASSERT_FALSE(finished->warning) << finished->warning->fmt();
  ASSERT_EQ(finished->metadata.sessions.size(), 2u);
  const double first_ms = finished->metadata.sessions[0].duration_ms;
  const double second_ms = finished->metadata.sessions[1].duration_ms;

  create::NewProjectOptions project;
  project.name = options.output_dir.filename().string();
  project.projects_dir = dir / "Vorelle Projects";
  project.markers = markers;
  project.auto_zoom = true;
  auto made = create::new_project_from_recording(options.output_dir, project);
  ASSERT_TRUE(made) << made.error().text();

  auto session = EditSession::open(made->folder, testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  const std::uint32_t width = 640, height = 360;
  struct Shot {
    const char* name;
    double time_ms;
    bool red;
  };
  // Each session's display video lasts its session (within a frame and 50 ms): the shots may
  // fall anywhere in it.
  EXPECT_NEAR(display_video_ms(made->folder, 0), first_ms, 1000.0 / 30 + 50);
  EXPECT_NEAR(display_video_ms(made->folder, 1), second_ms, 1000.0 / 30 + 50);
  // Each shot seeks; the second session comes first on purpose, then back and forth.
  const Shot shots[] = {
      {"second session", first_ms + second_ms / 4, false},
      {"first session", first_ms / 2, true},
      {"second session again", first_ms + second_ms / 3, false},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    const auto rendered = session->render_frame(*compositor, shot.time_ms, width, height);
    ASSERT_TRUE(rendered) << rendered.error().text();
    auto pixels = compositor->read_pixels();
    ASSERT_TRUE(pixels);
    if (const char* keep = std::getenv("VL_KEEP_FRAMES")) {
      auto png = vl_image::encode_png(vl::RgbaImage{width, height, *pixels}, vl_image::kFastPng);
      ASSERT_TRUE(png);
      testing::write_file(fs::path(keep) / (std::string(shot.name) + ".png"),
                          std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    }
    const Rgb p = screen_pixel(*pixels, width, height);
    const int drawn = shot.red ? p.r : p.b, other = shot.red ? p.b : p.r;
    EXPECT_GT(drawn, 180) << p.r << "," << p.g << "," << p.b;
    EXPECT_LT(other, 70) << p.r << "," << p.g << "," << p.b;
    EXPECT_LT(p.g, 70) << p.r << "," << p.g << "," << p.b;
  }
}

}  // namespace
}  // namespace vl_session
