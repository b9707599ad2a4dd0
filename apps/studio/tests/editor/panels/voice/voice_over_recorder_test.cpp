// The floating voice-over recorder panel, headless: Record, Stop and Close, the meter and its
// history, the warnings of a take, the drag within the preview, the reset and the kept centre.
#include "app/editor/panels/microphones.h"
#include "app/editor/panels/voice/recorder_layout.h"
#include "support/editor_frames.h"
#include "support/live_streams.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <thread>

namespace vorelle::editor::testing {
namespace {

namespace layer = vl_platform::audio;
namespace vo = voice;
using namespace std::chrono_literals;

// An editor with the recorder panel already open and drawn once, so a test can look up its
// controls straight away. The member order matters: `o` is built from `host`, so `host` must come
// first, and `f` is declared last so that it is destroyed before the editor it was built from.
struct Panel {
  std::shared_ptr<layer::SyntheticHost> host = std::make_shared<layer::SyntheticHost>();
  Opened o;
  std::unique_ptr<EditorFrames> f;
  explicit Panel(const std::string& name) : o(open_fixture(name, {}, host)) {
    // The flag is set before the first frame, as that frame is what draws the panel and opens its
    // meter.
    o->voice_over_panel_open = true;
    f = std::make_unique<EditorFrames>(o);
    f->frame();
  }
};

TEST(VoiceOverRecorder, RecordStopAndClose) {
  Panel p("recorder-buttons");
  ASSERT_TRUE(p.f->has("voice-over record"));
  EXPECT_TRUE(p.f->has("voice-over close"));
  EXPECT_TRUE(p.o.panels->voice_over_meter);  // the idle panel's meter
  EXPECT_EQ(p.o.panels->voice_over_meter->key, "default");
  EXPECT_EQ(vorelle::testing::live_streams_reaching(*p.host, 1), 1);
  p.f->click("voice-over record");
  ASSERT_TRUE(p.o.panels->voice_over_take);
  EXPECT_FALSE(p.o.panels->voice_over_meter);  // the take has the device alone
  EXPECT_EQ(vorelle::testing::live_streams_reaching(*p.host, 1), 1);
  // The click has already started the take, but the controls on record are from an earlier
  // drawing. One more frame is needed before Stop appears and Close is gone.
  p.f->frame();
  EXPECT_TRUE(p.f->has("voice-over stop"));
  EXPECT_FALSE(p.f->has("voice-over close"));
  EXPECT_TRUE(p.f->has("voice-over line System default (Synthetic Microphone)"));
  p.f->click("voice-over stop");
  EXPECT_FALSE(p.o.panels->voice_over_take);
  EXPECT_TRUE(p.o->voice_over_panel_open);
  // Passing true finishes the stopped take within this call instead of over later frames, so no
  // ending take is left when the streams are counted at the end.
  screen::ended_takes_step(*p.o, *p.o.panels, true);
  p.f->frame();
  EXPECT_TRUE(p.o.panels->voice_over_meter);  // back to idle: the meter opens again
  p.f->click("voice-over close");
  EXPECT_FALSE(p.o->voice_over_panel_open);
  p.f->frame();
  EXPECT_FALSE(p.o.panels->voice_over_meter);
  EXPECT_TRUE(p.o.panels->meter_history.empty());
  EXPECT_EQ(vorelle::testing::live_streams_reaching(*p.host, 0), 0);
}

TEST(VoiceOverRecorder, TheMeterSamplesEvery50MsAndKeeps32) {
  Panel p("recorder-meter");
  float level = 0;
  // The synthetic microphone delivers in real time, while the history is sampled on the test
  // clock. The loop waits up to 3000 × 10 ms, or 30 seconds, for the level to come near the tone's
  // peak of 0.5; a sample taken earlier could be too low for the check below.
  for (int i = 0; i < 3000 && level < 0.45f; ++i) {
    std::this_thread::sleep_for(10ms);
    level = p.o.panels->voice_over_meter->level->load();
  }
  const std::size_t before = p.o.panels->meter_history.size();
  // 49 ms must add nothing and the next 1 ms completes the 50 ms step. Sizes are compared with
  // `before` because the history need not be empty at this point.
  p.o.clock->advance(49ms);
  p.f->frame();
  EXPECT_EQ(p.o.panels->meter_history.size(), before);  // not yet 50 ms
  p.o.clock->advance(1ms);
  p.f->frame();
  ASSERT_EQ(p.o.panels->meter_history.size(), before + 1);
  // A sine at half scale: about −6 dBFS.
  EXPECT_NEAR(p.o.panels->meter_history.back(), panels::meter_fraction(0.5f), 0.03f);
  // Forty further samples are more than the history holds, so the oldest must have been dropped to
  // stay at 32.
  for (int i = 0; i < 40; ++i) {
    p.o.clock->advance(50ms);
    p.f->frame();
  }
  EXPECT_EQ(p.o.panels->meter_history.size(), 32u);

  // A short history fills the bars from the right: 0.2 goes to index 13, 0.1 to index 12, and the
  // places without a sample stay at zero.
  std::deque<float> few = {0.1f, 0.2f};
  const auto bars = vo::meter_bars(few);
  EXPECT_EQ(bars[13], 0.2f);  // the newest on the right
  EXPECT_EQ(bars[12], 0.1f);
  EXPECT_EQ(bars[0], 0.0f);
}

TEST(VoiceOverRecorder, WarningsAndTheRunningTime) {
  using std::chrono::milliseconds;
  // Silence needs both more than 2000 ms of recording and a count below 4: 2001 ms with 3 warns,
  // while 5000 ms with 4 does not. The loudness warning has no such waiting time, and lasts while
  // its own time is under 1500 ms.
  EXPECT_FALSE(vo::take_warnings(milliseconds(2000), 0, std::nullopt).silent);  // never before 2 s
  EXPECT_TRUE(vo::take_warnings(milliseconds(2001), 3, std::nullopt).silent);
  EXPECT_FALSE(vo::take_warnings(milliseconds(5000), 4, std::nullopt).silent);
  EXPECT_TRUE(vo::take_warnings(milliseconds(100), 0, milliseconds(1499)).too_loud);
  EXPECT_FALSE(vo::take_warnings(milliseconds(100), 0, milliseconds(1500)).too_loud);
  // The first flag is silence and the second is loudness. When both are set, loudness wins the
  // line.
  EXPECT_EQ(vo::recording_line({true, true}, "Mic"), "Too loud: lower the input volume");
  EXPECT_EQ(vo::recording_line({true, false}, "Mic"), "No sound from Mic");
  EXPECT_EQ(vo::recording_line({}, "Mic"), "Mic");
  // Seconds are cut off, not rounded, so 59.99 still reads 0:59. 750 seconds is 12 minutes and 30
  // seconds.
  const std::pair<double, std::string_view> times[] = {{7, "0:07"}, {59.99, "0:59"}, {60, "1:00"}, {750, "12:30"}};
  for (const auto& [s, text] : times) EXPECT_EQ(vo::take_time_text(s), text);
  EXPECT_FLOAT_EQ(vo::recording_pulse(0), 1.0f);
  EXPECT_FLOAT_EQ(vo::recording_pulse(0.5), 0.55f);

  // A silent microphone on screen: after 2 s the line says so.
  layer::SyntheticDeviceSpec quiet;
  quiet.name = "Quiet Mic";
  quiet.config = {1, 48000, layer::SampleFormat::F32};
  quiet.tone_hz = 0;
  auto host = std::make_shared<layer::SyntheticHost>(std::vector{quiet});
  // The 60-second slice leaves room for the 2.5-second jump of the clock; a take ends with
  // playback, so a short timeline could end it before the line is drawn.
  Opened o = open_fixture("recorder-silent", [](vl_project::Project& p) { slices_of(p, {{0, 60000}}); }, host);
  EditorFrames f(o);
  screen::start_voice_over_take(*o, *o.panels);
  ASSERT_TRUE(o.panels->voice_over_take);
  o.clock->advance(2500ms);
  f.frame();
  EXPECT_TRUE(f.has("voice-over line No sound from System default (Quiet Mic)"));
  screen::stop_voice_over_take(*o, *o.panels);
}

TEST(VoiceOverRecorder, TheCentreStaysInTheHostArea) {
  const ui::Rect host{{100, 50}, {1100, 650}};
  // With nothing kept, the centre is halfway across the host, (100 + 1100) / 2 = 600, and 30 below
  // its top, 50 + 30 = 80.
  EXPECT_EQ(vo::recorder_centre(host, std::nullopt), (ui::Vec2{600, 80}));
  EXPECT_EQ(vo::recorder_centre(host, std::pair{0.0f, 1.0f}), (ui::Vec2{360, 624}));
  EXPECT_EQ(vo::recorder_centre(host, std::pair{0.25f, 0.5f}), (ui::Vec2{360, 350}));
  // At exactly 520 by 52 the two limits meet, leaving one possible centre whatever was kept. A
  // smaller host, as below, has limits that cross, and the centre of the host is used.
  const ui::Rect narrow{{0, 0}, {520, 52}};
  EXPECT_EQ(vo::recorder_centre(narrow, std::pair{0.9f, 0.9f}), (ui::Vec2{260, 26}));
  const ui::Rect tiny{{0, 0}, {300, 40}};
  EXPECT_EQ(vo::recorder_centre(tiny, std::nullopt), (ui::Vec2{150, 20}));
}

TEST(VoiceOverRecorder, DragClampsDoubleClickResetsAndTheCentreIsKept) {
  Panel p("recorder-drag");
  const ui::Rect start = p.f->control("voice-over recorder");
  const ui::Vec2 grip{start.min.x + 12, start.center().y};
  const ui::Rect host = p.f->control("panel preview");
  // The drag goes far beyond the preview on both axes, so the end position comes from the clamp.
  // The checks below allow one pixel over the edge.
  p.f->drag(grip, {grip.x + 5000, grip.y + 5000});
  const ui::Rect moved = p.f->control("voice-over recorder");
  EXPECT_LE(moved.max.x, host.max.x + 1);
  EXPECT_LE(moved.max.y, host.max.y + 1);
  EXPECT_GT(moved.center().x, start.center().x);
  auto& memory = p.f->runner().context().widget_memory();
  // The position is stored under the hash of this string, so the text must match the one the panel
  // uses.
  const std::uint32_t id = ImHashStr("vorelle.voice-over-recorder");
  ASSERT_TRUE(memory.kept_pair(id));

  // Kept with the window state: written into the toolkit's settings and read back.
  p.f->runner().context().make_current();
  std::size_t size = 0;
  const std::string ini = ImGui::SaveIniSettingsToMemory(&size);
  EXPECT_NE(ini.find("[Vorelle][Kept]"), std::string::npos) << ini;
  const auto kept = *memory.kept_pair(id);
  // The pair is forgotten first; otherwise the check after loading would pass on the value still
  // in memory.
  memory.forget_pair(id);
  ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
  ASSERT_TRUE(memory.kept_pair(id));
  EXPECT_NEAR(memory.kept_pair(id)->first, kept.first, 1e-6);
  EXPECT_NEAR(memory.kept_pair(id)->second, kept.second, 1e-6);

  const ui::Vec2 at{moved.min.x + 12, moved.center().y};
  p.f->frame({ui::ev::PointerMoved{at}});
  p.f->frame({ui::ev::PointerMoved{at}});
  // Each press and each release gets its own frame, so the toolkit sees two separate clicks. The
  // double click must remove the kept pair, not store the default position, and the panel then
  // returns to exactly where it started.
  for (int i = 0; i < 2; ++i) {
    p.f->frame({ui::ev::Button{0, true}});
    p.f->frame({ui::ev::Button{0, false}});
  }
  p.f->frame();
  EXPECT_FALSE(memory.kept_pair(id));
  EXPECT_EQ(p.f->control("voice-over recorder"), start);
}

TEST(VoiceOverRecorder, TheMicrophoneMenusRows) {
  layer::SyntheticDeviceSpec usb;
  usb.name = "USB Mic";
  usb.config = {2, 44100, layer::SampleFormat::I16};
  auto host = std::make_shared<layer::SyntheticHost>(std::vector{usb});
  Opened o = open_fixture("recorder-menu-rows", {}, host);
  o->voice_over_panel_open = true;
  EditorFrames f(o);
  f.frame();
  f.click("voice-over microphone");
  f.frame();
  ASSERT_TRUE(f.has("microphone [x] System default (USB Mic)"));
  f.click("microphone [ ] USB Mic");
  // A choice is written both to the editor and to the preferred microphone, which is read without
  // an editor. The meter changes its device on the following frame.
  EXPECT_EQ(o->microphone, (vl_capture::AudioDevice{"USB Mic", "USB Mic", true}));
  EXPECT_EQ(panels::preferred_microphone(), o->microphone);
  f.frame();
  EXPECT_EQ(o.panels->voice_over_meter->key, "USB Mic");
  f.click("voice-over microphone");
  f.frame();
  ASSERT_TRUE(f.has("microphone [x] USB Mic"));
  // Choosing the system default clears the choice instead of storing the device behind it. This
  // also leaves no preference behind for tests that run later.
  f.click("microphone [ ] System default (USB Mic)");
  EXPECT_FALSE(o->microphone);
  EXPECT_FALSE(panels::preferred_microphone());

  // With no microphone at all the menu offers the system default alone, checked.
  auto none = std::make_shared<layer::SyntheticHost>(std::vector<layer::SyntheticDeviceSpec>{});
  Opened empty = open_fixture("recorder-menu-empty", {}, none);
  empty->voice_over_panel_open = true;
  EditorFrames g(empty);
  g.frame();
  EXPECT_FALSE(empty.panels->voice_over_meter);
  g.click("voice-over microphone");
  g.frame();
  EXPECT_TRUE(g.has("microphone [x] System default"));
}

TEST(VoiceOverRecorder, TheMicrophoneMenuChoosesTheMeterDevice) {
  layer::SyntheticDeviceSpec a, b;
  a.name = "Built-in";
  a.config = {1, 48000, layer::SampleFormat::F32};
  b.name = "USB Mic";
  b.config = {2, 44100, layer::SampleFormat::I16};
  auto host = std::make_shared<layer::SyntheticHost>(std::vector{a, b});
  Opened o = open_fixture("recorder-menu", {}, host);
  o->voice_over_panel_open = true;
  EditorFrames f(o);
  f.frame();
  // The microphone is set directly, without the menu, to show that the meter follows the editor's
  // value on each frame. The stream count must remain 1 after both switches, so the old device is
  // let go of when the new one opens.
  o->microphone = vl_capture::AudioDevice{"USB Mic", "USB Mic", false};
  f.frame();
  ASSERT_TRUE(o.panels->voice_over_meter);
  EXPECT_EQ(o.panels->voice_over_meter->key, "USB Mic");
  EXPECT_EQ(vorelle::testing::live_streams_reaching(*host, 1), 1);
  o->microphone.reset();
  f.frame();
  EXPECT_EQ(o.panels->voice_over_meter->key, "default");
  EXPECT_EQ(vorelle::testing::live_streams_reaching(*host, 1), 1);
}

}  // namespace
}  // namespace vorelle::editor::testing
