// Seeking with the preview's pictures decoded off the interface thread: the playhead and the time
// move in the frame after a click while the picture follows later, a run of steps costs the
// picture of the last, and double clicks on the lanes count as the toolkit times them.
#include "support/editor_frames.h"

#include "app/editor/screen/keys.h"
#include "app/editor/transport_time.h"
#include "ui/input.h"
#include "vl_core/testing/dir_lock.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_platform/child_process.h"
#include "vl_project/chapters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;
namespace key = ui::key;

constexpr double kClipMs = 8000;

// A screen recording of 8 s at 1440 x 900 and 60 fps with a key frame at its start only, as a
// playlist: every seek far into it decodes hundreds of frames, so a decode held by the
// interface shows in its frames.
const fs::path& long_gop_playlist() {
  static const fs::path dir = [] {
    const fs::path media = fs::path(VL_TEST_TMP) / "media";
    fs::create_directories(media);
    vl::testing::DirLock lock(media);
    const fs::path out = media / "long-gop";
    if (!fs::exists(out / "screen.m3u8")) {
      const fs::path tmp = media / "long-gop.partial";
      fs::remove_all(tmp);
      fs::create_directories(tmp);
      const auto r = vl_platform::run_to_completion(vl_platform::Command{
          "ffmpeg", vl::testing::quiet_ffmpeg_args(
                        {"-f", "lavfi", "-i", "testsrc2=size=1440x900:rate=60:duration=8", "-c:v", "libx264",
                         "-preset", "ultrafast", "-g", "480", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "8",
                         "-hls_playlist_type", "vod", (tmp / "screen.m3u8").string()})});
      EXPECT_TRUE(r && r->exit_code == 0) << (r ? r->stderr_bytes : r.error().message());
      fs::remove_all(out);
      fs::rename(tmp, out);
    }
    return out;
  }();
  return dir;
}

// An editor over that recording, one slice of all of it unless `edit` says otherwise, without
// zooms, masks or chapters.
Opened open_long_gop(const std::string& name, const std::function<void(vl_project::Project&)>& edit = {}) {
  const fs::path playlist = long_gop_playlist();
  Opened o;
  o.dir = vl_session::testing::make_package(name, false, [&](vl_project::Project& p) {
    slices_of(p, {{0, kClipMs}});
    p.scenes.front().zooms.clear();
    p.scenes.front().masks.clear();
    if (edit) edit(p);
  });
  const fs::path rec = o.dir / "recording";
  for (const auto& e : fs::directory_iterator(rec))
    if (e.path().extension() == ".ts" || e.path().extension() == ".m3u8") fs::remove(e.path());
  for (const auto& e : fs::directory_iterator(playlist))
    if (e.path().filename() != ".lock") fs::copy_file(e.path(), rec / e.path().filename());
  std::ofstream(rec / "metadata.json", std::ios::binary)
      << R"({"recorders": [{"id": "channel-1-display", "type": "display", "configuration": {}, "sessions": [)"
         R"({"durationMs": 8000, "processTimeStartMs": 1000, "processTimeEndMs": 9000, "unixStartMs": 0,)"
         R"( "unixEndMs": 8000, "outputFilename": "screen.mp4"}]}]})";
  open_editor_over_package(o);
  return o;
}

// The output time under x on the timeline (not scrolled, no title cards).
float x_of(const Opened& o, const ui::Rect& timeline, double t) {
  return timeline.min.x + 12 + static_cast<float>(t / 1000) * o.panels->main_area.px_per_s - o.panels->main_area.scroll;
}

// The preview's picture is the frame a session of its own renders at `t` (as the export does),
// pixel for pixel.
void expect_export_frame(Opened& o, double t) {
  auto shown = o->compositor.read_pixels();
  auto session = vl_session::EditSession::open(o.dir, vl_session::testing::gpu());
  auto compositor = vl_render::Compositor::create(vl_session::testing::gpu());
  ASSERT_TRUE(shown && session && compositor);
  ASSERT_TRUE(session->render_frame(*compositor, t, o->preview_width, o->preview_height));
  auto expected = compositor->read_pixels();
  vl_session::testing::gpu().release_current();
  ASSERT_TRUE(expected);
  EXPECT_TRUE(*shown == *expected) << "the preview at " << t << " ms is not the frame of that time";
}

// A click on the ruler at output time `t`, pressed and released in frames of their own.
void click_ruler(Opened& o, EditorFrames& f, double t) {
  const ui::Rect timeline = f.control("timeline");
  const ui::Vec2 at{x_of(o, timeline, t), timeline.min.y + 10};
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::Button{0, false}});
}

class PreviewSeek : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

TEST_F(PreviewSeek, ARulerClickMovesThePlayheadAtOnceAndThePictureFollows) {
  Opened o = open_long_gop("seek-ruler");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  f.frame();
  ASSERT_TRUE(f.until_preview());
  click_ruler(o, f, 7000);
  // The frame after the click shows the new time while the picture is still the old one.
  EXPECT_NEAR(o->playhead, 7000, 20);
  EXPECT_NE(transport_time(o->playhead), transport_time(0));
  ASSERT_TRUE(o->preview_rendered_at);
  EXPECT_EQ(*o->preview_rendered_at, 0) << "the frame waited for the new picture";
  ASSERT_TRUE(o->preview_texture);  // the last picture stays on show
  // It comes in a later frame.
  ASSERT_TRUE(f.until_preview());
  EXPECT_EQ(*o->preview_rendered_at, o->playhead);
}

// Inside a transition the frame blends from the outgoing slice's last picture: that picture is
// decoded off the interface thread too, and drawn (which holds it) before the blend is.
TEST_F(PreviewSeek, ASeekIntoATransitionDecodesItsOutgoingPictureOffTheInterface) {
  Opened o = open_long_gop("seek-transition", [](vl_project::Project& p) {
    slices_of(p, {{0, 3000}, {5000, kClipMs}});
    p.scenes.front().slices[1].transition = vl_project::Transition{"blur", 1000};
  });
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  f.frame();
  ASSERT_TRUE(f.until_preview());
  click_ruler(o, f, 3400);
  ASSERT_GT(o->playhead, 3000);
  ASSERT_LT(o->playhead, 4000);
  ASSERT_TRUE(o->preview_rendered_at);
  EXPECT_EQ(*o->preview_rendered_at, 0) << "the frame waited for a picture";
  // Frame by frame until the blend shows. The frame that draws the outgoing picture draws only
  // it, from the pictures the seeker decoded: the sources still hold them after it. Drawn in
  // place, the frame would decode the outgoing picture, then the blend's again.
  const auto outgoing = o->session.picture_times(2999);
  ASSERT_TRUE(outgoing);
  bool outgoing_drawn = false;
  for (int i = 0; i < 2000 && o->preview_rendered_at != o->playhead; ++i) {
    const auto held_before = o->compositor.held_id();
    f.frame();
    if (o->compositor.held_id() != held_before) {
      outgoing_drawn = true;
      EXPECT_TRUE(o->session.holds_pictures(*outgoing)) << "the interface decoded the pictures of that frame";
      ASSERT_TRUE(o->preview_texture);
      EXPECT_NE(reinterpret_cast<std::uintptr_t>(o->preview_texture->id), o->compositor.target().gl_name())
          << "the outgoing picture was drawn over the picture on show";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(o->preview_rendered_at, o->playhead);
  EXPECT_TRUE(outgoing_drawn);
  expect_export_frame(o, o->playhead);
}

TEST_F(PreviewSeek, SevenStepsBackShowOnlyTheLastPictureAsTheExportDrawsIt) {
  Opened o = open_long_gop("seek-steps");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  o->playhead = 7900;
  f.frame();
  ASSERT_TRUE(f.until_preview());
  // Seven Shift+← queued at once, as keys come in while a frame is drawn: the toolkit takes one
  // press or release a frame.
  std::vector<ui::InputEvent> keys{ui::ev::Modifiers{false, true, false, false}};
  for (int i = 0; i < 7; ++i) {
    keys.push_back(ui::ev::Key{key::Left, true});
    keys.push_back(ui::ev::Key{key::Left, false});
  }
  f.frame(std::move(keys));
  std::vector<double> shown;  // each picture the preview took on, in order
  for (int i = 0; i < 14; ++i) {
    if (o->preview_rendered_at && *o->preview_rendered_at != 7900 &&
        (shown.empty() || shown.back() != *o->preview_rendered_at))
      shown.push_back(*o->preview_rendered_at);
    f.frame();
  }
  EXPECT_DOUBLE_EQ(o->playhead, 900);
  ASSERT_TRUE(f.until_preview());
  if (shown.empty() || shown.back() != *o->preview_rendered_at) shown.push_back(*o->preview_rendered_at);
  EXPECT_EQ(shown, std::vector<double>{900}) << "a picture was made for a step already passed";
  expect_export_frame(o, 900);

  // Three steps on: a decoder stopped between frames goes on to the later time.
  std::vector<ui::InputEvent> on{ui::ev::Modifiers{false, true, false, false}};
  for (int i = 0; i < 3; ++i) {
    on.push_back(ui::ev::Key{key::Right, true});
    on.push_back(ui::ev::Key{key::Right, false});
  }
  f.frame(std::move(on));
  for (int i = 0; i < 6; ++i) f.frame();
  EXPECT_DOUBLE_EQ(o->playhead, 3900);
  ASSERT_TRUE(f.until_preview());
  expect_export_frame(o, 3900);
}

// The steps back after the first one that followed a seek show their picture in the frame of the
// key, from the frames the first one's decode kept on its way (in this recording a new decode
// starts at the only key frame, 5 s back); the picture is still the frame of its time after an
// edit moves what lies there.
TEST_F(PreviewSeek, StepsBackAfterASeekShowTheirPictureAtOnceAsTheExportDrawsIt) {
  Opened o = open_long_gop("seek-back");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  o->playhead = 5000;
  f.frame();
  ASSERT_TRUE(f.until_preview());
  const auto step_back = [&] {
    f.frame({ui::ev::Key{key::Left, true}});
    f.frame({ui::ev::Key{key::Left, false}});
    ASSERT_TRUE(o->preview_rendered_at);
    EXPECT_EQ(*o->preview_rendered_at, o->playhead) << "the step back to " << o->playhead << " ms waited for a decode";
  };
  f.frame({ui::ev::Key{key::Left, true}});
  f.frame({ui::ev::Key{key::Left, false}});
  ASSERT_TRUE(f.until_preview());
  for (int i = 0; i < 3; ++i) step_back();
  EXPECT_DOUBLE_EQ(o->playhead, 5000 - 4 * screen::kFrameStepMs);
  expect_export_frame(o, o->playhead);

  // Three frames cut before the playhead: the time there now shows the recording's 4983 ms,
  // one of the frames kept, no longer the picture drawn for it.
  slices_of(o->session.package.project, {{0, 4800}, {4850, kClipMs}});
  o->project_changed();
  ASSERT_TRUE(o->save(false));  // for the session of its own, once written
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  o->save_step();
  ASSERT_TRUE(f.until_preview());
  expect_export_frame(o, o->playhead);
  step_back();
  expect_export_frame(o, o->playhead);
}

// Double clicks whose clicks are 120 ms apart, timed as the window's runner times frames, on
// the chapter lane (adds a chapter) and below the lanes where the zoom lane would be (adds a
// zoom); each first click seeks far into the recording.
TEST_F(PreviewSeek, DoubleClicksOnTheLanesCountWhileTheFirstClickSeeks) {
  struct Case {
    const char* lane;
    float y;  // from the timeline's top, or from its bottom when negative
    std::size_t (*count)(const Editor&);
  };
  const Case cases[] = {
      {"chapter lane", 38,
       [](const Editor& e) { return vl_project::tracks::read_chapters(e.project().scenes.front()).size(); }},
      {"zoom lane", -12, [](const Editor& e) { return e.project().scenes.front().zooms.size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lane);
    Opened o = open_long_gop(std::string("seek-double-") + (c.y > 0 ? "chapter" : "zoom"));
    ASSERT_TRUE(o.editor);
    EditorFrames f(o);
    f.frame();
    ASSERT_TRUE(f.until_preview());
    f.real_time = true;
    const double targets[] = {7500, 2500, 6000};
    for (std::size_t i = 0; i < std::size(targets); ++i) {
      const ui::Rect timeline = f.control("timeline");  // narrower once the sidebar opened
      const ui::Vec2 at{x_of(o, timeline, targets[i]), c.y > 0 ? timeline.min.y + c.y : timeline.max.y + c.y};
      f.frame({ui::ev::PointerMoved{at}});
      f.frame({ui::ev::PointerMoved{at}});
      const auto first = std::chrono::steady_clock::now();
      f.frame({ui::ev::Button{0, true}});
      f.frame({ui::ev::Button{0, false}});
      while (std::chrono::steady_clock::now() - first < std::chrono::milliseconds(120)) f.frame();
      f.frame({ui::ev::Button{0, true}});
      f.frame({ui::ev::Button{0, false}});
      EXPECT_EQ(c.count(*o), i + 1) << "the double click at " << targets[i] << " ms";
      ASSERT_TRUE(f.until_preview());
    }
  }
}

}  // namespace
}  // namespace vorelle::editor::testing
