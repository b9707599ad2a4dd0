// The recording controls: the decision table, the bar's measures and texts, and frames of the
// bar over a real Recorder recording a test pattern.
#include "app/screens/recorder/controls_rules.h"
#include "app/screens/recorder/finish_work.h"
#include "app/screens/recorder/recording_controls.h"
#include "app/screens/recorder/recording_start.h"
#include "app/screens/recorder/start_work.h"
#include "support/kit_frames.h"
#include "support/on_screen.h"
#include "support/own_disk.h"
#include "support/xvfb.h"
#include "widgets/area.h"

#include "vl_capture/discover.h"
#include "vl_capture/finish_reserve.h"
#include "vl_media/probe.h"
#include "vl_project/package.h"
#include "vl_recording/folder/recording_files.h"
#include "vl_recording/metadata/metadata_reader.h"
#include "vl_session/edit_session.h"

#include "ffmpeg_killer.h"
#include "loop_disk.h"
#include "package_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

namespace vorelle::recorder {
namespace {

namespace fs = std::filesystem;
using controls::Decision;
using controls::FrameInput;
using controls::PauseCall;
using controls::PhaseKind;
using controls::Step;
using State = vl_capture::RecorderStatus::State;

TEST(RecordingControls, DecisionTable) {
  struct Case {
    const char* name;
    FrameInput in;
    Decision out;
  };
  auto countdown = [](std::uint64_t total, std::uint64_t left, bool camera) {
    FrameInput in;
    in.phase = PhaseKind::Countdown;
    in.total_ms = total;
    in.remaining_ms = left;
    in.camera_starting = camera;
    return in;
  };
  auto recording = [](State s) {
    FrameInput in;
    in.phase = PhaseKind::Recording;
    in.status.state = s;
    return in;
  };
  auto with = [](FrameInput in, auto change) {
    change(in);
    return in;
  };
  const std::vector<Case> cases{
      {"countdown off starts at once", countdown(0, 0, false), {PauseCall::None, false, Step::Launch}},
      {"countdown running", countdown(5000, 1200, false), {}},
      {"countdown over", countdown(5000, 0, false), {PauseCall::None, false, Step::Launch}},
      {"a pending camera holds at 0", countdown(5000, 0, true), {}},
      {"a pending camera holds with the countdown off", countdown(0, 0, true), {}},
      {"Escape cancels the countdown", with(countdown(5000, 900, false), [](auto& i) { i.escape = true; }),
       {PauseCall::None, false, Step::Cancel}},
      {"Cancel clicked", with(countdown(5000, 900, false), [](auto& i) { i.cancel_clicked = true; }),
       {PauseCall::None, false, Step::Cancel}},
      {"Escape in the frame the count ends launches",
       with(countdown(5000, 0, false), [](auto& i) { i.escape = true; }), {PauseCall::None, false, Step::Launch}},
      {"Escape finishes a recording", with(recording(State::Recording), [](auto& i) { i.escape = true; }),
       {PauseCall::None, false, Step::Finish}},
      {"the finish button", with(recording(State::Paused), [](auto& i) { i.finish_clicked = true; }),
       {PauseCall::None, false, Step::Finish}},
      {"start over beats Escape", with(recording(State::Recording), [](auto& i) { i.escape = i.restart_clicked = true; }),
       {PauseCall::None, false, Step::StartOver}},
      {"delete beats start over", with(recording(State::Recording), [](auto& i) { i.delete_clicked = i.restart_clicked = true; }),
       {PauseCall::None, false, Step::Delete}},
      {"pause while recording", with(recording(State::Recording), [](auto& i) { i.pause_clicked = true; }),
       {PauseCall::EndSession, false, Step::Continue}},
      {"resume while paused, with a marker",
       with(recording(State::Paused), [](auto& i) { i.pause_clicked = i.marker_clicked = true; }),
       {PauseCall::StartSession, true, Step::Continue}},
      {"pause and finish in one frame",
       with(recording(State::Recording), [](auto& i) { i.pause_clicked = i.finish_clicked = true; }),
       {PauseCall::EndSession, false, Step::Finish}},
      {"pause after finishing does nothing", with(recording(State::Finished), [](auto& i) { i.pause_clicked = true; }),
       {}},
      {"a failed status ends the screen", with(recording(State::Failed), [](auto& i) { i.escape = i.pause_clicked = true; }),
       {PauseCall::None, false, Step::StatusFailed}},
      {"finishing waits", with(FrameInput{}, [](auto& i) { i.phase = PhaseKind::Finishing; i.escape = true; }), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(controls::decide(c.in), c.out);
  }
  // A pause or resume waiting for its frame is shown already.
  EXPECT_TRUE(controls::shows_paused(State::Recording, PauseCall::EndSession));
  EXPECT_FALSE(controls::shows_paused(State::Paused, PauseCall::StartSession));
  EXPECT_TRUE(controls::shows_paused(State::Paused, PauseCall::None));
  EXPECT_FALSE(controls::shows_paused(State::Recording, PauseCall::None));
}

// A recording that ended by itself says what it kept where that is half a second or more short
// of the timer, to the nearest tenth.
TEST(RecordingControls, TheKeptNoticeSaysWhatWasKept) {
  const struct {
    std::uint64_t seconds;
    double kept_ms;
    const char* ending;
  } cases[] = {{5, 5300, "stopped at 0:05 and was kept"},
               {5, 4500, "stopped at 0:05 and was kept"},
               {5, 4499, "stopped at 0:05 and its first 4.5 s were kept"},
               {5, 3999.25, "stopped at 0:05 and its first 4.0 s were kept"},
               {65, 3040, "stopped at 1:05 and its first 3.0 s were kept"},
               {0, 0, "stopped at 0:00 and was kept"},
               {3, std::nan(""), "stopped at 0:03 and its first 0.0 s were kept"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    EXPECT_EQ(controls::kept_notice("The display recorder failed (x)", c.seconds, c.kept_ms),
              std::string("The display recorder failed (x): the recording ") + c.ending);
  }
}

// The notice says "was kept" of the whole only where every track holds the recording; else
// it tells each track, in their order, as kept, cut to its first seconds, or lost, and never
// "was kept" beside a track that was not.
TEST(RecordingControls, TheStoppedNoticeTellsEachTrackAsTheFinishFoundIt) {
  using vl_capture::KeptTrack;
  const struct {
    std::uint64_t seconds;
    double kept_ms;
    std::vector<KeptTrack> tracks;
    const char* text;
  } cases[] = {
      {5, 5000, {{"screen", 5000}, {"microphone", 4600}, {"camera", 5100}}, "The disk is full: the recording stopped at 0:05 and was kept"},
      {5, 4000, {{"screen", 4000}, {"microphone", 3900}}, "The disk is full: the recording stopped at 0:05 and its first 4.0 s were kept"},
      {12, 12000, {{"screen", std::nullopt}, {"microphone", 12000}, {"camera", 3240}},
       "The disk is full: the recording stopped at 0:12; the screen track was lost; the microphone track was kept; "
       "the camera track kept its first 3.2 s"},
      {5, 5000, {{"screen", 4500}, {"system audio", 0}},
       "The disk is full: the recording stopped at 0:05; the screen track kept its first 4.5 s; the system audio "
       "track kept its first 0.0 s"},
      {5, 5000, {}, "The disk is full: the recording stopped at 0:05 and was kept"},
      // The video ended after the moment asked: the notice says no less than the project holds.
      {5, 6020, {{"screen", 6020}, {"microphone", 6000}}, "The disk is full: the recording stopped at 0:06 and was kept"},
      {5, 6020, {{"screen", 6020}, {"camera", 2000}},
       "The disk is full: the recording stopped at 0:06; the screen track was kept; the camera track kept its first "
       "2.0 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(controls::stopped_notice("The disk is full", c.seconds, c.kept_ms, c.tracks), c.text);
  }
}

// A recording kept whose project could not be made is told as kept, with its folder, each
// track as the stopped notice tells it, and both causes: why it stopped, why no project.
TEST(RecordingControls, TheUnmadeProjectNoticeSaysWhereTheKeptRecordingIs) {
  using vl_capture::KeptTrack;
  const std::filesystem::path folder = "/home/u/Recordings/Recording 1";
  const std::string why = "Could not create the project: No space left on device";
  const struct {
    const char* cause;
    std::uint64_t seconds;
    double kept_ms;
    std::vector<KeptTrack> tracks;
    const char* text;
  } cases[] = {
      {"The disk is full", 12, 12000, {{"screen", 12000}, {"microphone", 11800}},
       "The disk is full: the recording stopped at 0:12 and was kept. The recording is in the folder "
       "/home/u/Recordings/Recording 1, but its project could not be made: Could not create the project: No space "
       "left on device"},
      {"The disk is full", 12, 12000, {{"screen", 12000}, {"microphone", 3240}},
       "The disk is full: the recording stopped at 0:12; the screen track was kept; the microphone track kept its "
       "first 3.2 s. The recording is in the folder /home/u/Recordings/Recording 1, but its project could not be "
       "made: Could not create the project: No space left on device"},
      {"The camera recorder failed (ffmpeg exited with exit code: 1)", 5, 4000, {{"screen", 4000}, {"camera", std::nullopt}},
       "The camera recorder failed (ffmpeg exited with exit code: 1): the recording stopped at 0:05; the screen track "
       "kept its first 4.0 s; the camera track was lost. The recording is in the folder /home/u/Recordings/Recording "
       "1, but its project could not be made: Could not create the project: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(controls::unmade_project_notice(c.cause, c.seconds, c.kept_ms, c.tracks, folder, why), c.text);
  }
}

TEST(RecordingControls, TimerBadgeWidthsAndTheLevelRing) {
  EXPECT_EQ(controls::timer_text(61 * 60 + 5), "61:05");
  EXPECT_EQ(controls::timer_text(9), "0:09");
  EXPECT_EQ(controls::marker_badge(0), std::nullopt);
  EXPECT_EQ(controls::marker_badge(150), "99");
  EXPECT_EQ(controls::marker_hover(150), "Start a chapter here (150 marked)");
  EXPECT_EQ(controls::marker_hover(0), "Start a chapter here");
  EXPECT_EQ(2 * controls::bar_half_width(PhaseKind::Recording, false), 247);
  EXPECT_EQ(2 * controls::bar_half_width(PhaseKind::Recording, true), 269);
  EXPECT_EQ(controls::bar_rect({{0, 0}, {520, 110}}, 123.5f), (ui::Rect{{136.5f, 56}, {383.5f, 100}}));
  EXPECT_EQ(controls::countdown_digit(4001), 5u);
  EXPECT_EQ(controls::countdown_digit(0), 0u);

  EXPECT_EQ(controls::meter_value(1.0f), 1.0f);
  EXPECT_NEAR(controls::meter_value(0.1f), 0.6f, 1e-5);  // -20 dB
  EXPECT_EQ(controls::meter_value(0.001f), 0.0f);        // -60 dB
  EXPECT_EQ(controls::meter_value(0.0f), 0.0f);

  // Four values at most, oldest dropped; fewer show the missing bars, oldest first, at 2.
  std::deque<float> ring;
  for (float v : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}) controls::push_level(ring, v);
  EXPECT_EQ(ring, (std::deque<float>{0.2f, 0.3f, 0.4f, 0.5f}));
  const auto bars = controls::meter_bars(100, 50, std::deque<float>{1.0f});
  EXPECT_EQ(bars[0], (ui::Rect{{104.5f, 55}, {106.5f, 57}}));
  EXPECT_EQ(bars[2].height(), 2);
  EXPECT_EQ(bars[3], (ui::Rect{{115, 43}, {117, 57}}));
}

// Frames of the controls in a 520 x 110 window, each painted into a recording painter.
struct ControlsFrames {
  ControlsFrames() : frames({520, 110}) {
    frames.body = [this](ui::Context& ctx) {
      painted.shapes.clear();
      widgets::PaintInto into(painted);
      outcome = recording_controls(*screen, {{0, 0}, {520, 110}}, ctx, services);
    };
  }
  bool painted_text(std::string_view t) const {
    for (const auto& s : painted.all<ui::shape::Text>())
      if (s.text == t) return true;
    return false;
  }
  template <class O>
  bool ended_with() const {
    return std::holds_alternative<O>(outcome);
  }
  std::string stop_message() const {
    const auto* s = std::get_if<outcome::Stopped>(&outcome);
    return s ? s->message.value_or("(none)") : "";
  }

  testing::KitFrames frames;
  ui::RecordingPainter painted;
  std::optional<RecordingScreen> screen;
  RecorderServices services;
  ControlsOutcome outcome = outcome::Continue{};

  // Frames until the start, which runs on its own thread, is over: the recording runs or the
  // screen has ended.
  void until_started() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    do {
      frames.frame();
      if (!std::holds_alternative<phase::Countdown>(screen->phase) || !ended_with<outcome::Continue>()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
  }
};

// Frames until the finish that runs on its own thread hands out its outcome.
void frames_until_finished(ControlsFrames& f) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (f.ended_with<outcome::Continue>() && std::holds_alternative<phase::Finishing>(f.screen->phase) &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    f.frames.frame();
  }
}

// Frames until `seen` holds of one, each frame's return checked by the test's own time limit.
bool frames_until(ControlsFrames& f, const std::function<bool()>& seen) {
  return testing::eventually([&] {
    f.frames.frame();
    return seen();
  }, std::chrono::seconds(60));
}

fs::path test_dir(const std::string& name) {
  const fs::path d = fs::path(VL_TEST_TMP) / "recording-controls" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

recorder::RecordingRequest area_request(std::uint64_t countdown_ms) {
  recorder::RecordingRequest r;
  r.kind = recorder::SourceKind::Area;
  r.region = recorder::RecordingRequest::Region{0, 0, 320, 240};
  r.countdown_ms = countdown_ms;
  r.record_input = false;
  return r;
}

RecordingScreen screen_in(const fs::path& folder, recorder::RecordingRequest r) {
  RecordingScreen s = start_recording(std::move(r), nullptr);
  s.folder = folder;
  return s;
}

TEST(RecordingControls, APendingCameraHoldsTheCountdownAtZero) {
  ControlsFrames f;
  f.services.discover = [] {
    ADD_FAILURE() << "the recorder must wait for the camera";
    return vl_capture::DiscoveredSources{};
  };
  f.screen = screen_in(test_dir("pending-camera") / "Area", area_request(0));
  auto [tx, rx] = vl::channel<CameraStart>();
  f.screen->camera.emplace();
  f.screen->camera->pending_start = std::move(rx);
  f.frames.frame();
  f.frames.frame();
  EXPECT_TRUE(f.ended_with<outcome::Continue>());
  EXPECT_TRUE(std::holds_alternative<phase::Countdown>(f.screen->phase));
  EXPECT_TRUE(f.painted_text("0"));
  EXPECT_TRUE(f.painted_text("Starting camera\u2026"));
  EXPECT_EQ(f.screen->controls_rect.width(), 296);

  // The worker gives up: the screen ends with the camera's message.
  (void)tx.send(CameraStart{std::string("no such device")});
  f.frames.frame();
  ASSERT_TRUE(f.ended_with<outcome::Stopped>());
  EXPECT_EQ(f.stop_message(), "Camera: no such device");
}

TEST(RecordingControls, EscapeInTheCountdownLeavesNothing) {
  ControlsFrames f;
  const fs::path folder = test_dir("escape") / "Area";
  f.screen = screen_in(folder, area_request(10000));
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Recording starts\u2026"));
  EXPECT_TRUE(f.painted_text("10"));
  EXPECT_TRUE(f.painted_text("Cancel"));
  f.frames.frame({ui::ev::Key{ui::key::Escape, true}});
  ASSERT_TRUE(f.ended_with<outcome::Stopped>());
  EXPECT_EQ(f.stop_message(), "(none)");
  // The folder made while the countdown ran goes on the start's own thread.
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(folder); })) << "the folder stayed";
}

TEST(RecordingControls, FinishingShowsItsOwnShortBar) {
  ControlsFrames f;
  f.screen = screen_in(test_dir("finishing") / "Area", area_request(0));
  f.screen->phase = phase::Finishing{};
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Finishing\u2026"));
  EXPECT_EQ(f.screen->controls_rect.width(), 156);
  EXPECT_TRUE(f.ended_with<outcome::Continue>());
}

TEST(RecordingControls, NoDisplayEndsTheScreenWithItsMessage) {
  ControlsFrames f;
  f.services.discover = [] { return vl_capture::DiscoveredSources{}; };
  f.screen = screen_in(test_dir("no-display") / "Area", area_request(0));
  f.until_started();
  ASSERT_TRUE(f.ended_with<outcome::Stopped>());
  EXPECT_EQ(f.stop_message(), "no display found");
}

// A real Recorder over a test pattern: the frames drive it by the bar's buttons.
struct LiveRecording : ::testing::Test {
  void SetUp() override {
    display = vorelle::testing::virtual_display();
    if (!display) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", display->c_str(), 1);
    setenv("VL_WIN_CAPTURE", "lavfi", 1);
    dir = test_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    f.services.discover = [] {
      vl_capture::DiscoveredSources s;
      s.displays = vl_capture::discover::list_displays();
      return s;
    };
    f.services.projects_dir = [this] { return dir / "Projects"; };
    // The machine's disk is shared with other programs. One that takes gigabytes at once (a
    // build, another run of these tests) counts, for the recorder, as this recording's writing,
    // and stops it as a disk about to fill. So these recordings see a disk of their own, far
    // larger than they write; the tests of a disk's room give theirs.
    f.services.free_bytes = [](const fs::path&) -> std::optional<std::uint64_t> { return std::uint64_t(1) << 40; };
  }
  void TearDown() override {
    unsetenv("VL_WIN_CAPTURE");
    unsetenv("VL_AUDIO");
  }
  // The bar's button centres without a microphone: the bar is 247 wide in the 520 window.
  static constexpr float kY = 78, kX0 = 136.5f + 8;
  static constexpr ui::Vec2 kFinish{kX0 + 14, kY}, kPause{kX0 + 96 + 31, kY}, kMarker{kX0 + 96 + 61, kY},
      kRestart{kX0 + 96 + 91, kY}, kDelete{kX0 + 96 + 121, kY};
  // Frames until the recording has run `ms`, or the screen has ended: a frame after its end
  // would take the place of the outcome it ended with.
  void wait_recorded(double ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (f.ended_with<outcome::Continue>() && recorded_ms(*f.screen) < ms && std::chrono::steady_clock::now() < until) {
      f.frames.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  vl_capture::Recorder& recorder() { return std::get<phase::Recording>(f.screen->phase).recorder; }

  std::optional<std::string> display;
  fs::path dir;
  ControlsFrames f;
};

TEST_F(LiveRecording, PausedResumedMarkedAndFinishedHasTwoSessions) {
  f.screen = screen_in(dir / "Area 2026-01-02 10.11.12", area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("0:00"));
  wait_recorded(1200);
  // The paused look: the play triangle on the pause button, the timer dimmed; both go back
  // on resume.
  auto play_shown = [&] {
    for (const auto& c : f.painted.all<ui::shape::FillConvex>())
      if (c.points.size() == 3 && std::abs(c.points[1].x - kPause.x) < 14 && std::abs(c.points[1].y - kPause.y) < 14)
        return true;
    return false;
  };
  auto timer_color = [&] {
    for (const auto& t : f.painted.all<ui::shape::Text>())
      if (t.at.x == kX0 + 38) return t.color;
    return ui::Rgba{};
  };
  const widgets::theme::Palette palette = widgets::palette();
  namespace role = widgets::theme::role;
  EXPECT_FALSE(play_shown());
  EXPECT_EQ(timer_color(), palette.colors[role::Inverse]);
  auto timer_dimmed = [&] {
    return timer_color() == palette.colors[role::MutedText] || timer_color() == palette.colors[role::FaintText];
  };
  // The frame that sees the click shows the new look already, and so does every frame until
  // the recorders, which may take seconds on a busy machine, have been asked: the screen never
  // shows the old look while they answer. They are asked within two frames.
  auto frames_until = [&](State state, bool paused_look) {
    EXPECT_NE(recorder().status().state, state);
    for (int i = 0; i < 2 && recorder().status().state != state; ++i) {
      f.frames.frame();
      EXPECT_EQ(play_shown(), paused_look);
    }
    EXPECT_EQ(recorder().status().state, state);
  };
  f.frames.click(kPause);
  EXPECT_TRUE(play_shown());
  EXPECT_TRUE(timer_dimmed());
  frames_until(State::Paused, true);
  EXPECT_EQ(f.screen->controls_rect.width(), 247);
  f.frames.frame();
  EXPECT_TRUE(play_shown());
  EXPECT_TRUE(timer_dimmed());
  f.frames.click(kPause);
  EXPECT_FALSE(play_shown());
  EXPECT_EQ(timer_color(), palette.colors[role::Inverse]);
  frames_until(State::Recording, false);
  f.frames.frame();
  EXPECT_FALSE(play_shown());
  EXPECT_EQ(timer_color(), palette.colors[role::Inverse]);
  wait_recorded(1600);
  f.frames.click(kMarker);
  ASSERT_EQ(recorder().markers().size(), 1u);
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("1"));  // the badge
  // A marker in the last second of the video makes no chapter. The frames of a busy machine
  // may put the click well after 1.6 s, and the video ends a little short of the timer.
  wait_recorded(recorder().markers()[0] + 2000);
  f.frames.click(kFinish);
  frames_until_finished(f);
  ASSERT_TRUE(f.ended_with<outcome::Finished>()) << f.stop_message();
  const fs::path package = std::get<outcome::Finished>(f.outcome).package;
  EXPECT_EQ(package.parent_path(), dir / "Projects");
  EXPECT_TRUE(fs::exists(package / "project.json"));
  EXPECT_FALSE(fs::exists(dir / "Area 2026-01-02 10.11.12"));  // moved into the package
  auto opened = vl_project::open_package(package);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->recording);
  EXPECT_EQ(opened->recording->sessions.size(), 2u);
  std::ifstream pj(package / "project.json");
  const std::string project{std::istreambuf_iterator<char>(pj), std::istreambuf_iterator<char>()};
  EXPECT_NE(project.find("Chapter 2"), std::string::npos);
}

// The window still shows the countdown when the Recorder starts: it is off the screen until
// the start (which waits for the first picture) returns, and back in the next frame, which
// draws the controls bar.
// Finish hands the recording to a thread of its own: the frames go on meanwhile, and the bar
// tells the step of the finish under way at each of them, in order, and the finish tells every
// step up to the project's before the outcome. A step the finish is through within one frame
// need not be drawn (on a busy machine the test's frames come far apart), so the last step is
// read from the finish itself.
TEST_F(LiveRecording, TheBarTellsHowFarTheFinishHasCome) {
  f.screen = screen_in(dir / "Area 1", area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(1500);
  f.frames.click(kFinish);
  std::vector<std::string> told;
  std::shared_ptr<FinishWork> work;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (f.ended_with<outcome::Continue>() && std::chrono::steady_clock::now() < until) {
    if (const auto* finishing = f.screen ? std::get_if<phase::Finishing>(&f.screen->phase) : nullptr)
      if (finishing->work) work = finishing->work;
    for (const auto& t : f.painted.all<ui::shape::Text>())
      if (t.text.starts_with("Finishing") && (told.empty() || told.back() != t.text)) told.push_back(t.text);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    f.frames.frame();
  }
  ASSERT_TRUE(f.ended_with<outcome::Finished>()) << f.stop_message();
  std::string all;
  for (const std::string& t : told) all += "\n  " + t;
  ASSERT_FALSE(told.empty()) << "no frame was drawn during the finish";
  ASSERT_TRUE(work) << "the finish ran on no work of its own";
  EXPECT_EQ(finish_progress_text(work->progress()), "Finishing the recording: making the project (4 of 4)") << all;
  // Steps: the screen, stopping the recorders, the files, the project; never back.
  int last = 0;
  for (const std::string& t : told) {
    const auto open = t.rfind('(');
    if (open == std::string::npos) continue;
    const int step = std::stoi(t.substr(open + 1));
    EXPECT_GE(step, last) << all;
    last = step;
  }
}

TEST_F(LiveRecording, TheWindowIsAwayForTheFirstPicture) {
  std::vector<std::string> calls;
  f.services.hide_window = [&] { calls.push_back("hide"); };
  f.services.show_window = [&] { calls.push_back("show"); };
  f.screen = screen_in(dir / "Area 1", area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));
  f.frames.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));
  f.frames.frame();
  EXPECT_EQ(calls.size(), 2u);

  // A start whose folder cannot be made ends before the window leaves the screen.
  ControlsFrames failing;
  failing.services = f.services;
  calls.clear();
  std::ofstream(dir / "a file");  // no folder can be made inside it
  failing.screen = screen_in(dir / "a file" / "Area 2", area_request(0));
  failing.until_started();
  ASSERT_TRUE(failing.ended_with<outcome::Stopped>());
  EXPECT_TRUE(calls.empty()) << calls.front();

  // Recorders that fail to start once the window is away bring it back with the screen's end.
  ControlsFrames off_screen;
  off_screen.services = f.services;
  calls.clear();
  recorder::RecordingRequest beyond = area_request(0);
  beyond.region = recorder::RecordingRequest::Region{20000, 20000, 320, 240};
  off_screen.screen = screen_in(dir / "Area 3", beyond);
  off_screen.until_started();
  ASSERT_TRUE(off_screen.ended_with<outcome::Stopped>());
  EXPECT_TRUE(off_screen.stop_message().starts_with("starting the recorder: ")) << off_screen.stop_message();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(dir / "Area 3"); })) << "the failed start left its folder";

  // So does a camera that fails while the recorders start.
  ControlsFrames camera_fails;
  camera_fails.services = f.services;
  calls.clear();
  camera_fails.screen = screen_in(dir / "Area 4", area_request(0));
  camera_fails.screen->camera.emplace();
  ASSERT_TRUE(frames_until(camera_fails, [&] { return !calls.empty(); }));
  ASSERT_TRUE(std::holds_alternative<phase::Countdown>(camera_fails.screen->phase));
  camera_fails.screen->camera->error = "the camera went away";
  camera_fails.frames.frame();
  ASSERT_TRUE(camera_fails.ended_with<outcome::Stopped>());
  EXPECT_EQ(camera_fails.stop_message(), "Camera: the camera went away");
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));
}

// How many recordings' starts the log in `folder` tells: one for a folder made anew.
int starts_logged(const fs::path& folder) {
  std::ifstream in(folder / vl_capture::kLogFileName);
  const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  int n = 0;
  for (auto at = log.find("] Recorder started."); at != std::string::npos; at = log.find("] Recorder started.", at + 1)) ++n;
  return n;
}

TEST_F(LiveRecording, StartOverGivesThreeSecondsAndDeleteRemovesTheFolder) {
  const fs::path folder = dir / "Area 1";
  recorder::RecordingRequest r = area_request(10000);
  f.screen = screen_in(folder, r);
  f.screen->phase = phase::Countdown{10000, Clock::now()};  // the count is over
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  EXPECT_TRUE(fs::exists(folder));
  wait_recorded(300);
  // The three seconds count from the click, however long its frame takes to end the recording.
  const auto clicked = Clock::now();
  f.frames.click(kRestart);
  const auto* c = std::get_if<phase::Countdown>(&f.screen->phase);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->total_ms, 3000u);
  EXPECT_GE(c->deadline - clicked, std::chrono::milliseconds(3000));
  EXPECT_LE(c->deadline - Clock::now(), std::chrono::milliseconds(3000));
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Recording starts\u2026"));

  // Past the countdown the same folder is recorded again, by the start the countdown began, once
  // the first recording's is gone; Delete removes it.
  std::get<phase::Countdown>(f.screen->phase).deadline = Clock::now();
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  EXPECT_EQ(starts_logged(folder), 1) << "the folder holds more than the new recording";
  f.frames.click(kDelete);
  ASSERT_TRUE(f.ended_with<outcome::Stopped>());
  EXPECT_EQ(f.stop_message(), "(none)");
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(folder); })) << "the deleted recording's folder stayed";
}

std::uintmax_t bytes_under(const fs::path& dir) {
  std::uintmax_t n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code size_ec;
    if (it->is_regular_file(size_ec)) n += it->file_size(size_ec);
  }
  return n;
}

// The display's segments that hold anything (ffmpeg writes a segment whole as it closes it).
std::set<std::string> closed_segments(const fs::path& folder) {
  std::set<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::error_code size_ec;
    if (e.path().extension() == ".m4s" && e.file_size(size_ec) > 0 && !size_ec) found.insert(e.path().filename().string());
  }
  return found;
}

// A playlist's segments with their durations, and its target duration, in seconds.
struct Listed {
  std::vector<std::pair<std::string, double>> segments;
  double target_s = 0;
};
Listed listed_segments(const fs::path& playlist) {
  Listed listed;
  std::ifstream in(playlist);
  double next = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#EXTINF:")) next = std::atof(line.c_str() + 8);
    else if (line.starts_with("#EXT-X-TARGETDURATION:")) listed.target_s = std::atof(line.c_str() + 22);
    else if (!line.empty() && line[0] != '#') listed.segments.emplace_back(line, next);
  }
  return listed;
}

// A recording that ended by itself: the frames go on until the controls end, which must be with
// the package made and a notice; the package holds a session of what was recorded.
// A recorder's end is noticed within its rule's time plus this many times what the healthy
// recorders took to start in the same run: a loaded machine slows both alike, and an end that
// is never noticed misses the sum by far, as the test waits 60 s for it.
constexpr int kStartTimes = 8;
// A finish with a hung recorder is given its rule's time plus this many times a healthy finish
// of the same recording in the same run; the wait for a hung process that cannot end (half a
// minute and more) misses the sum by far.
constexpr int kFinishTimes = 3;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct EndedByItself {
  fs::path package;
  std::string notice;
  // The start of the frame in which it stopped recording; the finish, on a thread of its own,
  // takes what the machine's pace gives it after that.
  std::chrono::steady_clock::time_point noticed;
};
std::optional<EndedByItself> frames_until_it_ends(ControlsFrames& f) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::optional<std::chrono::steady_clock::time_point> noticed;
  while (f.ended_with<outcome::Continue>() && std::chrono::steady_clock::now() < until) {
    const auto frame_start = std::chrono::steady_clock::now();
    f.frames.frame();
    const bool recording = f.ended_with<outcome::Continue>() && std::holds_alternative<phase::Recording>(f.screen->phase);
    if (!recording && !noticed) noticed = frame_start;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto* finished = std::get_if<outcome::Finished>(&f.outcome);
  EXPECT_TRUE(finished) << (f.ended_with<outcome::Continue>() ? "still recording" : f.stop_message());
  if (!finished) return std::nullopt;
  EXPECT_TRUE(finished->notice);
  auto opened = vl_project::open_package(finished->package);
  EXPECT_TRUE(opened);
  if (opened) {
    EXPECT_TRUE(opened->recording);
    if (opened->recording) {
      EXPECT_EQ(opened->recording->sessions.size(), 1u);
    }
  }
  return EndedByItself{finished->package, finished->notice.value_or(""), noticed.value_or(until)};
}

// The length of a media file as ffprobe reads it, in seconds; -1 when it cannot be read.
double media_seconds(const fs::path& file) {
  auto probed = vl_media::probe(file);
  const std::optional<double> ms = probed ? vl_media::duration_ms(*probed) : std::nullopt;
  return ms ? *ms / 1000 : -1;
}

// The recording's one session in the package's metadata, in seconds.
double session_seconds(const fs::path& package) {
  auto opened = vl_project::open_package(package);
  if (!opened || !opened->recording || opened->recording->sessions.size() != 1) return -1;
  return opened->recording->sessions[0].duration_ms / 1000;
}

// The disk of the test's folder holds 64 MiB: a file fills it to 7 MiB short of full while the
// recording runs, and the recording stops by itself with room left, kept as a project.
TEST_F(LiveRecording, ADiskThatFillsStopsTheRecordingWhileItCanFinish) {
  constexpr std::intmax_t kDisk = 64 << 20;
  std::intmax_t filler = 0, least_free = kDisk;
  auto free_now = [&] {
    const std::intmax_t free = kDisk - std::intmax_t(bytes_under(dir)) - filler;
    least_free = std::min(least_free, free);
    return free;
  };
  f.services.free_bytes = [&](const fs::path&) -> std::optional<std::uint64_t> {
    return std::uint64_t(std::max<std::intmax_t>(free_now(), 0));
  };
  f.screen = screen_in(dir / "Area 1", area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(2500);
  ASSERT_TRUE(f.ended_with<outcome::Continue>()) << f.stop_message();
  filler = kDisk - std::intmax_t(bytes_under(dir)) - (7 << 20);
  auto ended = frames_until_it_ends(f);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ended->notice.starts_with("The disk is full: the recording stopped at 0:0")) << ended->notice;
  EXPECT_TRUE(ended->notice.ends_with(" and was kept")) << ended->notice;
  (void)free_now();
  EXPECT_GT(least_free, 0);  // the disk never filled
}

// Another program fills the disk of the recording and of the projects folder (a tmpfs of the
// test's own) at once, at the moment the recording looks at it, and writes on at 1 MiB a
// second, taking whatever room comes free: the recording stops by itself and, once the room is
// back, the project opens with the video and the microphone as long as the session.
TEST_F(LiveRecording, ADiskAnotherProgramFillsKeepsTheRecordingWithEveryTrack) {
  const testing::OwnDisk disk(dir, "60m");
  if (!disk.mounted) GTEST_SKIP() << "no disk of the test's own: mount says " << disk.why;
  setenv("VL_AUDIO", "synthetic", 1);
  struct Unset {
    ~Unset() { unsetenv("VL_AUDIO"); }
  } unset;
  const fs::path taken = dir / "another program's file";
  bool fill = false;
  std::optional<testing::DiskFiller> filler;
  f.services.free_bytes = [&](const fs::path& folder) -> std::optional<std::uint64_t> {
    if (fill && !filler) filler.emplace(taken, 0, 1 << 20);
    return testing::free_bytes_of(folder);
  };
  recorder::RecordingRequest request = area_request(0);
  request.microphone_id = "Synthetic Microphone";
  f.screen = screen_in(dir / "Area 1", request);
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(2500);
  ASSERT_TRUE(f.ended_with<outcome::Continue>()) << f.stop_message();
  fill = true;
  auto ended = frames_until_it_ends(f);
  ASSERT_TRUE(filler) << "the recording did not look at its disk";
  filler.reset();
  fs::remove(taken);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ended->notice.starts_with("The disk is full: the recording stopped at 0:0")) << ended->notice;

  const fs::path recording = ended->package / "recording";
  auto document = vl_recording::import::read_metadata_json(recording);
  ASSERT_TRUE(document);
  auto metadata = vl_recording::metadata::read_metadata(*document);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->state, "complete");
  ASSERT_EQ(metadata->sessions.size(), 1u);
  const double session_ms = metadata->sessions[0].duration_ms;
  EXPECT_GT(session_ms, 2500);
  auto files = vl_recording::import::recording_files(*document);
  ASSERT_TRUE(files && files->microphone);
  for (const fs::path& track : {recording / files->screen, recording / *files->microphone}) {
    SCOPED_TRACE(track.filename().string());
    auto probed = vl_media::probe(track);
    ASSERT_TRUE(probed);
    const std::optional<double> track_ms = vl_media::duration_ms(*probed);
    ASSERT_TRUE(track_ms);
    EXPECT_NEAR(*track_ms, session_ms, 300);
  }
  EXPECT_FALSE(fs::exists(recording / vl_capture::kFinishReserveName));
}

// A disk that cannot give a recording the room it needs by the countdown's end (another program
// took it meanwhile) refuses the start, saying so in words, and leaves no folder.
TEST_F(LiveRecording, ADiskWithoutTheRoomToFinishRefusesTheStart) {
  const testing::OwnDisk disk(dir, "60m");
  if (!disk.mounted) GTEST_SKIP() << "no disk of the test's own: mount says " << disk.why;
  f.services.free_bytes = {};  // the room the system tells of that disk
  const testing::DiskFiller filler(dir / "another program's file", 4 << 20, 0);
  const fs::path folder = dir / "Area 1";
  f.screen = screen_in(folder, area_request(0));
  f.until_started();
  ASSERT_TRUE(f.ended_with<outcome::Stopped>());
  EXPECT_TRUE(f.stop_message().starts_with("There is not enough free space to record: the disk of the recordings has 4."))
      << f.stop_message();
  EXPECT_NE(f.stop_message().find("a recording needs at least 16.8 MB to start"), std::string::npos) << f.stop_message();
  EXPECT_FALSE(fs::exists(folder));
}

// The recordings' disk frozen as the recording starts: the frames go on, and once the countdown
// is over the bar says it waits on the disk, with its Cancel. A Cancel ends the screen at once;
// the start, left, removes the folder it makes once the disk thaws, and starts no recorder.
// The disk frozen as a running recording is stopped: the bar says the finish waits on it and
// when the recording ended, and the finish ends with the thaw.
struct FrozenRecordingDisk {
  explicit FrozenRecordingDisk(const fs::path& dir) {
    auto made = vl_capture::testing::LoopDisk::make(dir, 256);
    if (made) disk.emplace(std::move(*made));
    else why = made.error();
  }
  ~FrozenRecordingDisk() {
    if (disk) (void)disk->thaw();
  }
  std::optional<vl_capture::testing::LoopDisk> disk;
  std::string why;
};

bool painted_starting_with(const ControlsFrames& f, std::string_view start) {
  for (const auto& t : f.painted.all<ui::shape::Text>())
    if (t.text.starts_with(start)) return true;
  return false;
}

TEST_F(LiveRecording, AStartOnAFrozenDiskSaysSoAndItsCancelLeavesNothing) {
  FrozenRecordingDisk frozen(dir);
  if (!frozen.disk) GTEST_SKIP() << frozen.why;
  const fs::path folder = frozen.disk->folder() / "Area 1";
  ASSERT_TRUE(frozen.disk->freeze());
  f.screen = screen_in(folder, area_request(0));
  ASSERT_TRUE(frames_until(f, [&] { return f.painted_text("Waiting for the disk\u2026"); }))
      << "the bar never said it waits on the disk";
  EXPECT_TRUE(f.painted_text("Cancel"));
  EXPECT_TRUE(std::holds_alternative<phase::Countdown>(f.screen->phase));
  const std::shared_ptr<StartWork> start = std::get<phase::Countdown>(f.screen->phase).start;
  ASSERT_TRUE(start);
  f.frames.click({f.screen->controls_rect.min.x + 8 + 248, kY});
  ASSERT_TRUE(f.ended_with<outcome::Stopped>()) << "Cancel did not end the screen";
  EXPECT_EQ(f.stop_message(), "(none)");
  EXPECT_FALSE(start->ended()) << "the start ended on a frozen disk";
  ASSERT_TRUE(frozen.disk->thaw());
  EXPECT_TRUE(testing::eventually([&] { return start->ended(); })) << "the left start never ended";
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(vl_capture::testing::our_ffmpeg_with("channel-1-display").empty()) << "a recorder runs";
}

// A Cancel while the disk holds the start, and a new start within the same second, which names
// the same folder: after the thaw the left start removes only what it made, and the new one
// records into a folder of its own making and finishes.
TEST_F(LiveRecording, ACancelledStartAndANewOneOfTheSameFolderKeepApart) {
  FrozenRecordingDisk frozen(dir);
  if (!frozen.disk) GTEST_SKIP() << frozen.why;
  f.services.projects_dir = [&] { return frozen.disk->folder() / "Projects"; };
  const fs::path folder = frozen.disk->folder() / "Area 1";
  ASSERT_TRUE(frozen.disk->freeze());
  f.screen = screen_in(folder, area_request(0));
  ASSERT_TRUE(frames_until(f, [&] { return f.painted_text("Waiting for the disk\u2026"); }));
  const std::shared_ptr<StartWork> left = std::get<phase::Countdown>(f.screen->phase).start;
  f.frames.click({f.screen->controls_rect.min.x + 8 + 248, kY});
  ASSERT_TRUE(f.ended_with<outcome::Stopped>()) << "Cancel did not end the screen";

  f.outcome = outcome::Continue{};
  f.screen = screen_in(folder, area_request(0));
  ASSERT_TRUE(frames_until(f, [&] { return f.painted_text("Waiting for the disk\u2026"); }));
  ASSERT_TRUE(frozen.disk->thaw());
  ASSERT_TRUE(frames_until(f, [&] { return !std::holds_alternative<phase::Countdown>(f.screen->phase) || !f.ended_with<outcome::Continue>(); }));
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  EXPECT_TRUE(testing::eventually([&] { return left->ended(); })) << "the left start never ended";
  wait_recorded(1000);
  EXPECT_EQ(starts_logged(folder), 1);
  f.frames.click(kFinish);
  frames_until_finished(f);
  ASSERT_TRUE(f.ended_with<outcome::Finished>()) << f.stop_message();
  auto opened = vl_project::open_package(std::get<outcome::Finished>(f.outcome).package);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->recording);
  EXPECT_EQ(opened->recording->sessions.size(), 1u);
}

TEST_F(LiveRecording, AStopOnAFrozenDiskSaysTheFinishWaitsOnItAndWhenTheRecordingEnded) {
  FrozenRecordingDisk frozen(dir);
  if (!frozen.disk) GTEST_SKIP() << frozen.why;
  f.services.projects_dir = [&] { return frozen.disk->folder() / "Projects"; };
  f.screen = screen_in(frozen.disk->folder() / "Area 1", area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(1500);
  ASSERT_TRUE(frozen.disk->freeze());
  f.frames.click(kFinish);
  ASSERT_TRUE(frames_until(f, [&] { return painted_starting_with(f, "Waiting for the disk: the recording ended at 0:0"); }))
      << "the bar never said the finish waits on the disk";
  EXPECT_TRUE(f.ended_with<outcome::Continue>());
  ASSERT_TRUE(frozen.disk->thaw());
  frames_until_finished(f);
  EXPECT_TRUE(f.ended_with<outcome::Finished>()) << f.stop_message();
}

// A frame that waits on the frozen disk would wait for ever: the disk is thawed from another
// thread once a minute has passed with the frame not back, which the test tells as a fault.
struct ThawIfHeld {
  explicit ThawIfHeld(vl_capture::testing::LoopDisk& disk)
      : watch([this, &disk] {
          std::unique_lock lock(mutex);
          if (changed.wait_for(lock, std::chrono::seconds(60), [&] { return back; })) return;
          held = true;
          (void)disk.thaw();
        }) {}
  ~ThawIfHeld() { (void)back_in_time(); }
  // The frame is back; true when it came back on a disk that was still frozen.
  bool back_in_time() {
    if (watch.joinable()) {
      {
        std::lock_guard lock(mutex);
        back = true;
      }
      changed.notify_all();
      watch.join();
    }
    return !held;
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool back = false, held = false;
  std::thread watch;
};

// Start over and Delete on a frozen disk answer at once: the old recording is cancelled and its
// folder removed as the disk lets them, the new start's countdown runs meanwhile and records
// into the same folder once the old one is gone, and a deleted recording's folder goes with the
// thaw, no recorder left running.
TEST_F(LiveRecording, StartOverAndDeleteOnAFrozenDiskAnswerAtOnce) {
  FrozenRecordingDisk frozen(dir);
  if (!frozen.disk) GTEST_SKIP() << frozen.why;
  const fs::path folder = frozen.disk->folder() / "Area 1";
  f.screen = screen_in(folder, area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(500);

  ASSERT_TRUE(frozen.disk->freeze());
  {
    ThawIfHeld watch(*frozen.disk);
    f.frames.click(kRestart);
    ASSERT_TRUE(watch.back_in_time()) << "Start over waited on the disk";
  }
  ASSERT_TRUE(std::holds_alternative<phase::Countdown>(f.screen->phase));
  std::get<phase::Countdown>(f.screen->phase).deadline = Clock::now();
  ASSERT_TRUE(frames_until(f, [&] { return f.painted_text("Waiting for the disk\u2026"); }))
      << "the new start did not wait for the old recording's end";
  ASSERT_TRUE(frozen.disk->thaw());
  ASSERT_TRUE(frames_until(f, [&] { return std::holds_alternative<phase::Recording>(f.screen->phase); }))
      << f.stop_message();
  EXPECT_EQ(starts_logged(folder), 1) << "the folder holds more than the new recording";
  wait_recorded(500);

  ASSERT_TRUE(frozen.disk->freeze());
  {
    ThawIfHeld watch(*frozen.disk);
    f.frames.click(kDelete);
    ASSERT_TRUE(watch.back_in_time()) << "Delete waited on the disk";
  }
  ASSERT_TRUE(f.ended_with<outcome::Stopped>());
  EXPECT_EQ(f.stop_message(), "(none)");
  ASSERT_TRUE(frozen.disk->thaw());
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(folder); })) << "the deleted recording's folder stayed";
  EXPECT_TRUE(testing::eventually([] { return vl_capture::testing::our_ffmpeg_with("channel-1-display").empty(); }))
      << "a recorder runs";
}

// A recorder's ffmpeg killed from outside: the recording stops within a look or two, names the
// recorder and how its ffmpeg ended, and keeps what was written.
TEST_F(LiveRecording, ARecorderThatDiesStopsTheRecordingAndIsNamed) {
  const fs::path folder = dir / "Area 1";
  f.screen = screen_in(folder, area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(2500);
  // A segment closed before the kill, so that there is something to keep.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (closed_segments(folder).empty() && std::chrono::steady_clock::now() < until) {
    f.frames.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The recorders run their ffmpeg in the recording's folder.
  const std::vector<pid_t> display = vl_capture::testing::ffmpeg_in(folder);
  ASSERT_EQ(display.size(), 1u);
  ::kill(display[0], SIGKILL);
  const std::set<std::string> closed = closed_segments(folder);
  ASSERT_FALSE(closed.empty());
  auto ended = frames_until_it_ends(f);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ended->notice.starts_with("The display recorder failed (ffmpeg exited with exit code: 137")) << ended->notice;
  // What was kept ends where the display's video does, before the look that noticed the kill:
  // the notice names it where it is short of the timer.
  const auto stopped_at = ended->notice.find(": the recording stopped at 0:");
  ASSERT_NE(stopped_at, std::string::npos) << ended->notice;
  const int stopped_s = std::stoi(ended->notice.substr(stopped_at + 29));
  auto document = vl_recording::import::read_metadata_json(ended->package / "recording");
  ASSERT_TRUE(document);
  auto metadata = vl_recording::metadata::read_metadata(*document);
  ASSERT_TRUE(metadata);
  double kept_ms = 0;
  for (const auto& session : metadata->sessions) kept_ms += session.duration_ms;
  if (kept_ms + 500 < stopped_s * 1000.0) {
    const auto tenths = int(std::lround(kept_ms / 100));
    EXPECT_TRUE(ended->notice.ends_with(" and its first " + std::to_string(tenths / 10) + "." +
                                        std::to_string(tenths % 10) + " s were kept"))
        << ended->notice << " (" << kept_ms << " ms kept)";
  } else {
    EXPECT_TRUE(ended->notice.ends_with(" and was kept")) << ended->notice << " (" << kept_ms << " ms kept)";
  }

  // The editor opens what was kept: the segments closed before the kill, within a segment.
  auto session = vl_session::EditSession::open(ended->package, vl_session::testing::gpu());
  vl_session::testing::gpu().release_current();
  ASSERT_TRUE(session) << session.error().text();
  const Listed listed = listed_segments(session->media.display_path);
  double closed_s = 0;
  for (const auto& [name, seconds] : listed.segments)
    if (closed.contains(name)) closed_s += seconds;
  auto probed = vl_media::probe(session->media.display_path);
  ASSERT_TRUE(probed);
  const std::optional<double> video_ms = vl_media::duration_ms(*probed);
  ASSERT_TRUE(video_ms);
  EXPECT_GE(*video_ms, closed_s * 1000 - 50);
  EXPECT_LE(*video_ms, (closed_s + listed.target_s) * 1000 + 50);
  EXPECT_NEAR(session->media.duration_ms, *video_ms, 100);
}

// The display's ffmpeg of a recording with a microphone stopped (SIGSTOP, as a grab that hangs):
// the recording stops by itself within 3 s, names the display and why, ends the stopped ffmpeg,
// and keeps what came before the hang: the video up to it and the microphone to the stop.
TEST_F(LiveRecording, AHungDisplayRecorderStopsTheRecordingAndKeepsWhatCameBefore) {
  setenv("VL_AUDIO", "synthetic", 1);
  const fs::path folder = dir / "Area 1";
  recorder::RecordingRequest request = area_request(0);
  request.microphone_id = "Synthetic Microphone";
  const auto starting = std::chrono::steady_clock::now();
  f.screen = screen_in(folder, request);
  f.until_started();
  // How long the healthy recorders took to start (the display's first picture): the machine's
  // pace, which the hang's notice is given on top of its 3 s.
  const auto start_took = std::chrono::steady_clock::now() - starting;
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(2500);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (closed_segments(folder).empty() && std::chrono::steady_clock::now() < until) {
    f.frames.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::vector<pid_t> display = vl_capture::testing::our_ffmpeg_with("channel-1-display");
  ASSERT_EQ(display.size(), 1u);
  const double hung_ms = recorded_ms(*f.screen);
  ::kill(display[0], SIGSTOP);
  const auto hung = std::chrono::steady_clock::now();
  const std::set<std::string> closed = closed_segments(folder);
  auto ended = frames_until_it_ends(f);
  const bool gone = vl_capture::testing::process_gone(display[0]);
  if (!gone) ::kill(display[0], SIGKILL);
  ASSERT_TRUE(ended) << "the hang was never noticed";
  EXPECT_LT(ended->noticed - hung, std::chrono::seconds(3) + kStartTimes * start_took)
      << "the hang was noticed that long after it began, with the start " << seconds(start_took) << " s";
  std::printf("the hung display recorder was noticed %.2f s after its hang, the start took %.2f s\n", seconds(ended->noticed - hung),
              seconds(start_took));
  EXPECT_TRUE(ended->notice.starts_with("The display recorder failed (ffmpeg was stopped)"))
      << ended->notice;
  EXPECT_TRUE(gone) << "the stopped ffmpeg was left";

  auto session = vl_session::EditSession::open(ended->package, vl_session::testing::gpu());
  vl_session::testing::gpu().release_current();
  ASSERT_TRUE(session) << session.error().text();
  const Listed listed = listed_segments(session->media.display_path);
  double closed_s = 0;
  for (const auto& [name, seconds] : listed.segments)
    if (closed.contains(name)) closed_s += seconds;
  const double video_s = media_seconds(session->media.display_path);
  EXPECT_GE(video_s, closed_s - 0.05);
  EXPECT_LE(video_s, hung_ms / 1000 + 0.05);
  // The session ends with the video, and the microphone with it: every track is as long as the
  // project, and the notice says how much of the timer was kept.
  const double session_s = session_seconds(ended->package);
  EXPECT_NEAR(session_s, video_s, 0.1);
  ASSERT_EQ(session->media.microphone_files.size(), 1u);
  EXPECT_NEAR(media_seconds(session->media.microphone_files[0]), session_s, 0.1);
  EXPECT_NEAR(session->media.duration_ms / 1000, video_s, 0.1);
  const auto stopped_at = ended->notice.find(": the recording stopped at 0:");
  ASSERT_NE(stopped_at, std::string::npos) << ended->notice;
  if (session_s + 0.5 < std::stoi(ended->notice.substr(stopped_at + 29))) {
    EXPECT_NE(ended->notice.find(" and its first "), std::string::npos) << ended->notice;
  }
}

// The microphone's ffmpeg stopped (SIGSTOP, as a hung process would) and Stop clicked at once,
// before any look has noticed it: the finish's own looks end it, the recording finishes within a
// bound far from the wait that cannot end (half a minute and more), the notice names the
// microphone as one noticed during the recording would, and its track keeps what came before.
TEST_F(LiveRecording, AStopDuringAHungMicrophoneFinishesAtOnceAndNamesIt) {
  setenv("VL_AUDIO", "synthetic", 1);
  const fs::path folder = dir / "Area 1";
  recorder::RecordingRequest request = area_request(0);
  request.microphone_id = "Synthetic Microphone";
  // With a microphone the bar is 22 wider, its finish button 11 further left.
  const ui::Vec2 finish{kFinish.x - 11, kFinish.y};
  // A healthy recording of the same kind finished first: its finish (the recorders' ends, the
  // files written and moved) is the machine's and its disk's pace, which the finish with the hung
  // microphone is given on top of its 2 s.
  std::chrono::steady_clock::duration healthy_took{};
  {
    ControlsFrames healthy;
    healthy.services = f.services;
    healthy.screen = screen_in(dir / "Area 0", request);
    healthy.until_started();
    ASSERT_TRUE(std::holds_alternative<phase::Recording>(healthy.screen->phase)) << healthy.stop_message();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (recorded_ms(*healthy.screen) < 3000 && std::chrono::steady_clock::now() < until) {
      healthy.frames.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto clicked = std::chrono::steady_clock::now();
    healthy.frames.click(finish);
    frames_until_finished(healthy);
    healthy_took = std::chrono::steady_clock::now() - clicked;
    ASSERT_TRUE(healthy.ended_with<outcome::Finished>()) << healthy.stop_message();
  }
  f.screen = screen_in(folder, request);
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  // The microphone's file begins once its ffmpeg has its first samples, which the writer keeps
  // two seconds back and the synthetic device gives in blocks.
  wait_recorded(6000);
  const std::vector<pid_t> microphone = vl_capture::testing::our_ffmpeg_with("microphone");
  ASSERT_EQ(microphone.size(), 1u);
  ::kill(microphone[0], SIGSTOP);
  const auto clicked = std::chrono::steady_clock::now();
  f.frames.click(finish);
  frames_until_finished(f);
  const auto took = std::chrono::steady_clock::now() - clicked;
  const bool gone = vl_capture::testing::process_gone(microphone[0]);
  if (!gone) ::kill(microphone[0], SIGKILL);
  EXPECT_TRUE(gone) << "the stopped ffmpeg was left";
  ASSERT_TRUE(f.ended_with<outcome::Finished>()) << f.stop_message();
  EXPECT_LT(took, std::chrono::seconds(2) + kFinishTimes * healthy_took)
      << "the finish took that long, a healthy one " << seconds(healthy_took) << " s";
  std::printf("the stop during a hung microphone finished in %.2f s, a healthy one in %.2f s\n", seconds(took),
              seconds(healthy_took));
  const auto& finished = std::get<outcome::Finished>(f.outcome);
  ASSERT_TRUE(finished.notice);
  EXPECT_TRUE(finished.notice->starts_with("The microphone recorder failed (ffmpeg was stopped)")) << *finished.notice;

  auto session = vl_session::EditSession::open(finished.package, vl_session::testing::gpu());
  vl_session::testing::gpu().release_current();
  ASSERT_TRUE(session) << session.error().text();
  ASSERT_EQ(session->media.microphone_files.size(), 1u);
  EXPECT_GT(media_seconds(session->media.microphone_files[0]), 0.4);  // what came before the hang
}

// The camera's capture (the ffmpeg that feeds the camera's pictures) killed during a recording:
// the recording stops within the second, names the camera and how its capture ended, reaps the
// capture, and keeps the camera's video up to that moment: its last picture goes on until the
// death is known, where the session ends.
TEST_F(LiveRecording, ACameraWhoseCaptureDiesStopsTheRecordingWithinTheSecond) {
  const fs::path folder = dir / "Area 1";
  recorder::RecordingRequest request = area_request(0);
  request.camera_id = "lavfi:testsrc=size=320x240:rate=30";
  const auto starting = std::chrono::steady_clock::now();
  f.screen = screen_in(folder, request);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::holds_alternative<phase::Recording>(f.screen->phase) && f.ended_with<outcome::Continue>() &&
         std::chrono::steady_clock::now() < until) {
    f.frames.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The healthy capture's start (its first pictures) is the machine's pace here.
  const auto start_took = std::chrono::steady_clock::now() - starting;
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(2500);
  const std::vector<pid_t> capture = vl_capture::testing::our_ffmpeg_with("yuv4mpegpipe");
  ASSERT_EQ(capture.size(), 1u);
  const double killed_ms = recorded_ms(*f.screen);
  ::kill(capture[0], SIGKILL);
  const auto killed = std::chrono::steady_clock::now();
  auto ended = frames_until_it_ends(f);
  ASSERT_TRUE(ended) << "the capture's end was never noticed";
  EXPECT_LT(ended->noticed - killed, std::chrono::seconds(1) + kStartTimes * start_took)
      << "the capture's end was noticed that long after, with the start " << seconds(start_took) << " s";
  std::printf("the camera's dead capture was noticed %.2f s after its death, the start took %.2f s\n",
              seconds(ended->noticed - killed), seconds(start_took));
  EXPECT_TRUE(ended->notice.starts_with("The camera recorder failed (its capture ended: ffmpeg exited with exit code: 137"))
      << ended->notice;
  EXPECT_TRUE(vl_capture::testing::process_gone(capture[0])) << "the capture was not reaped";

  auto session = vl_session::EditSession::open(ended->package, vl_session::testing::gpu());
  vl_session::testing::gpu().release_current();
  ASSERT_TRUE(session) << session.error().text();
  ASSERT_EQ(session->media.camera_files.size(), 1u);
  const double camera_s = media_seconds(session->media.camera_files[0]);
  const double noticed_s = killed_ms / 1000 + seconds(ended->noticed - killed);
  EXPECT_GT(camera_s, killed_ms / 1000 - 0.2) << "the camera's video before the kill was lost";
  EXPECT_LT(camera_s, noticed_s + 0.2) << "the camera's video goes on past the session's end, at " << noticed_s << " s";
}

// A camera track ends where its session does, within a frame, however long the microphone
// and the display take to finish their files after the stop.
TEST_F(LiveRecording, TheCameraTrackEndsWithItsSession) {
  setenv("VL_AUDIO", "synthetic", 1);
  recorder::RecordingRequest request = area_request(0);
  request.camera_id = "lavfi:testsrc=size=320x240:rate=30";
  request.microphone_id = "Synthetic Microphone";
  f.screen = screen_in(dir / "Area 1", request);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::holds_alternative<phase::Recording>(f.screen->phase) && f.ended_with<outcome::Continue>() &&
         std::chrono::steady_clock::now() < until) {
    f.frames.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  wait_recorded(2500);
  f.frames.frame({ui::ev::Key{ui::key::Escape, true}});  // finishes
  frames_until_finished(f);
  ASSERT_TRUE(f.ended_with<outcome::Finished>()) << f.stop_message();
  const fs::path package = std::get<outcome::Finished>(f.outcome).package;
  auto session = vl_session::EditSession::open(package, vl_session::testing::gpu());
  vl_session::testing::gpu().release_current();
  ASSERT_TRUE(session) << session.error().text();
  ASSERT_EQ(session->media.camera_files.size(), 1u);
  EXPECT_NEAR(media_seconds(session->media.camera_files[0]), session_seconds(package), 1.0 / 30 + 0.001);
}

TEST_F(LiveRecording, APauseFailureTextStaysAboveTheBarInTheWindowRegion) {
  f.screen = screen_in(dir / "Area 1", area_request(0));
  f.until_started();
  ASSERT_TRUE(std::holds_alternative<phase::Recording>(f.screen->phase)) << f.stop_message();
  f.screen->control_error = "the display did not pause";
  for (int i = 0; i < 3; ++i) {
    f.frames.frame();
    EXPECT_TRUE(f.painted_text("the display did not pause"));
    EXPECT_LT(f.screen->error_line_rect.max.y, f.screen->controls_rect.min.y);
    EXPECT_GT(f.screen->error_line_rect.width(), 0);
  }
  EXPECT_EQ(recorder().status().state, State::Recording);
}

}  // namespace
}  // namespace vorelle::recorder
