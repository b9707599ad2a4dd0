// A recording made on this machine, with a pause, becomes a project whose frames show what the
// screen showed in each of its sessions, and the pointer where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "package_fixture.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "vl_capture/discover.h"
#include "vl_capture/recorder.h"
#include "vl_capture/recorder_thread.h"
#include "vl_engine/auto_zoom.h"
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

// A recording of the whole first display at 30 fps with the input, into a folder in `dir`;
// none without a display.
std::optional<rec::RecordingOptions> display_recording(const fs::path& dir) {
  const auto displays = rec::discover::list_displays();
  if (displays.empty()) return std::nullopt;
  rec::RecordingOptions options;
  options.output_dir = dir / "recordings/2026-01-02 10.11.12";
  options.version = "vorelle-test";
  options.target = rec::CaptureTarget{rec::CaptureTarget::Display{displays.front().id}};
  options.fps = 30;
  options.record_input = true;
  return options;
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
  auto options = display_recording(dir);
  ASSERT_TRUE(options);
  options->microphone = "default";
  options->system_audio = true;
  options->camera = "lavfi:testsrc=size=320x180:rate=30";
  paint_screen("red");
  auto started = rec::Recorder::start(*options, nullptr);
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
  project.name = options->output_dir.filename().string();
  project.projects_dir = dir / "Vorelle Projects";
  project.markers = markers;
  project.auto_zoom = true;
  auto made = create::new_project_from_recording(options->output_dir, project);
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


// The process times just before and after xdotool carried out `args`.
struct Done {
  double before_ms = 0, after_ms = 0;
};
Done pointer(std::vector<std::string> args) {
  Done done{rec::process_time_ms(), 0};
  auto ran = vl_platform::run_to_completion(vl_platform::Command{"xdotool", std::move(args)});
  done.after_ms = rec::process_time_ms();
  EXPECT_TRUE(ran && ran->exit_code == 0);
  return done;
}
Done move_to(int x, int y) { return pointer({"mousemove", std::to_string(x), std::to_string(y)}); }

// Where the frame draws a screen pixel of the 640x360 recording: the screen layer's place.
vl_render::FramePoint on_screen(const vl_render::Frame& frame, double x, double y) {
  for (const auto& layer : frame.layers) {
    if (const auto* screen = std::get_if<vl_render::Layer::Screen>(&layer.kind)) {
      return {float(screen->dst.x + x / 640 * screen->dst.width), float(screen->dst.y + y / 360 * screen->dst.height)};
    }
  }
  ADD_FAILURE() << "no screen drawn";
  return {};
}

TEST(RecordedProject, CursorAndClicksFollowThePointerInEverySession) {
  const fs::path dir = testing::fresh_folder();
  vl_platform::XvfbServer xvfb("640x360x24");
  ASSERT_TRUE(xvfb.ok());
  testing::ScopedEnv local("LOCALAPPDATA", std::nullopt);
  (void)rec::process_start();
  paint_screen("#203040");

  // The pointer stands still between moves, each stand at least 500 ms; one click in each
  // session, and a move during the pause that only the second session's start may show.
  const auto options = display_recording(dir);
  ASSERT_TRUE(options);
  move_to(120, 90);
  auto started = rec::Recorder::start(*options, nullptr);
  ASSERT_TRUE(started) << started.error().fmt();
  std::this_thread::sleep_for(600ms);
  const Done b = move_to(260, 170);
  std::this_thread::sleep_for(500ms);
  const Done click_b = pointer({"click", "1"});
  std::this_thread::sleep_for(700ms);
  ASSERT_TRUE(started->end_session());
  move_to(470, 110);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(started->start_session());
  std::this_thread::sleep_for(600ms);
  const Done d = move_to(380, 260);
  std::this_thread::sleep_for(500ms);
  const Done click_d = pointer({"click", "1"});
  std::this_thread::sleep_for(600ms);
  const Done e = move_to(200, 230);
  std::this_thread::sleep_for(2500ms);  // room for the second click's whole zoom
  auto finished = rec::Recorder::finish(std::move(*started));
  ASSERT_TRUE(finished) << finished.error().fmt();
  ASSERT_FALSE(finished->warning) << finished->warning->fmt();
  const auto& spans = finished->metadata.sessions;
  ASSERT_EQ(spans.size(), 2u);
  // The recording time of a process time in session `i`: its sessions play one after another.
  const auto recording_ms = [&](int i, double process_ms) {
    return process_ms - spans[i].process_time_start_ms + (i == 0 ? 0 : spans[0].duration_ms);
  };

  create::NewProjectOptions project;
  project.name = options->output_dir.filename().string();
  project.projects_dir = dir / "Vorelle Projects";
  project.auto_zoom = true;
  auto made = create::new_project_from_recording(options->output_dir, project);
  ASSERT_TRUE(made) << made.error().text();
  // The second session's click zooms too: a zoom lasts 2500 ms past its click, and the first
  // click's, at least 1800 ms earlier, would end before 1500 ms past the second.
  const double second_click_ms = recording_ms(1, click_d.after_ms);
  const auto& zooms = made->project.scenes.front().zooms;
  EXPECT_TRUE(std::any_of(zooms.begin(), zooms.end(), [&](const vl_project::Zoom& z) {
    return z.source_start_ms < second_click_ms && second_click_ms + 1500 < z.source_end_ms;
  })) << zooms.size() << " zooms, the last ending at " << (zooms.empty() ? 0 : zooms.back().source_end_ms);

  auto session = EditSession::open(made->folder, testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  // The opened recording lasts both sessions, so the editor's own automatic zooms (its input
  // over its length) reach the second session's click too.
  EXPECT_NEAR(session->media.duration_ms, spans[0].duration_ms + spans[1].duration_ms, 1);
  const auto redone = vl_engine::auto_zooms(session->input, session->media.duration_ms, 2.0, true);
  EXPECT_TRUE(std::any_of(redone.begin(), redone.end(), [&](const vl_project::Zoom& z) {
    return z.source_start_ms < second_click_ms && second_click_ms + 1500 < z.source_end_ms;
  })) << redone.size() << " zooms over " << session->media.duration_ms << " ms";
  // Without zooms the screen keeps its place; click rings show the presses.
  session->package.project.scenes.front().zooms.clear();
  session->package.project.config.cursor.click_effect =
      vl_project::ClickEffect{vl_project::ClickEffect::Type::Circle, {}};
  session->rebuild();

  struct Stand {
    const char* name;
    int session;
    double from_ms, until_ms;  // process clock
    double x, y;
  };
  const Stand stands[] = {
      {"first, before any move", 0, spans[0].process_time_start_ms, b.before_ms, 120, 90},
      {"first, after the move", 0, b.after_ms, spans[0].process_time_end_ms, 260, 170},
      {"second, where the pause left it", 1, spans[1].process_time_start_ms, d.before_ms, 470, 110},
      {"second, after the first move", 1, d.after_ms, e.before_ms, 380, 260},
      {"second, after the last move", 1, e.after_ms, spans[1].process_time_end_ms, 200, 230},
  };
  for (const Stand& stand : stands) {
    SCOPED_TRACE(stand.name);
    const double t = recording_ms(stand.session, (stand.from_ms + stand.until_ms) / 2);
    session->previous_time.reset();  // the cursor rests on the recorded position
    auto frame = session->build_frame(t, 640, 360);
    ASSERT_TRUE(frame) << frame.error().text();
    std::vector<vl_render::FramePoint> cursors;
    for (const auto& layer : frame->layers) {
      if (const auto* c = std::get_if<vl_render::Layer::Cursor>(&layer.kind)) cursors.push_back(c->pivot);
    }
    ASSERT_EQ(cursors.size(), 1u) << "at " << t << " ms";
    const vl_render::FramePoint want = on_screen(*frame, stand.x, stand.y);
    EXPECT_NEAR(cursors[0].x, want.x, 1.0) << "at " << t << " ms";
    EXPECT_NEAR(cursors[0].y, want.y, 1.0) << "at " << t << " ms";
  }

  struct Press {
    const char* name;
    int session;
    Done done;
    double x, y;
  };
  const Press presses[] = {{"first session", 0, click_b, 260, 170}, {"second session", 1, click_d, 380, 260}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.name);
    const double from = recording_ms(press.session, press.done.before_ms) - 50;
    const double until = recording_ms(press.session, press.done.after_ms) + 50;
    const auto& clicks = session->input.clicks;
    const auto found = std::find_if(clicks.begin(), clicks.end(), [&](const vl_engine::InputClick& c) {
      return c.is_press && from <= c.time_ms && c.time_ms <= until;
    });
    ASSERT_NE(found, clicks.end()) << "no press from " << from << " to " << until << " ms";
    // Positions are in points: the display's pixels over its scale, which Xvfb's DPI puts
    // a little above 1.
    EXPECT_NEAR(found->x, press.x, 1.0);
    EXPECT_NEAR(found->y, press.y, 1.0);
    session->previous_time.reset();
    auto frame = session->build_frame(found->time_ms + 100, 640, 360);
    ASSERT_TRUE(frame) << frame.error().text();
    std::vector<vl_render::FramePoint> rings;
    for (const auto& layer : frame->layers) {
      if (const auto* c = std::get_if<vl_render::Layer::Click>(&layer.kind)) rings.push_back(c->center);
    }
    ASSERT_EQ(rings.size(), 1u);
    const vl_render::FramePoint want = on_screen(*frame, press.x, press.y);
    EXPECT_NEAR(rings[0].x, want.x, 1.0);
    EXPECT_NEAR(rings[0].y, want.y, 1.0);
  }
}

}  // namespace
}  // namespace vl_session
