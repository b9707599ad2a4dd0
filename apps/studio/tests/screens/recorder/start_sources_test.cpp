// The start bar's sources: chip labels, the test microphone, the level meter, its monitor and
// the frames it costs, the device menus, the capturable windows and the recent projects' thumbnails.

#include "app/editor/panels/microphones.h"
#include "app/screens/recorder/device_menus.h"
#include "app/screens/start_bar_rules.h"
#include "app/screens/start_popup.h"
#include "support/frame_loop.h"
#include "support/kit_frames.h"
#include "support/start_frames.h"
#include "support/xvfb.h"
#include "ui/png.h"
#include "vl_platform/child_process.h"
#include "vl_platform/desktop.h"
#include "vl_project/package.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <fstream>
#include <thread>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using recorder::DeviceEntry;
using testing::StartFrames;

TEST(StartSources, ChipLabelsMatchTheExactId) {
  const std::vector<DeviceEntry> cams{{"/dev/video0", "Front"}, {"/dev/video1", "Back"}, {"/dev/video1", "Twin"}};
  EXPECT_EQ(screens::device_label(cams, "/dev/video1", "No camera"), "Back");  // the first match
  EXPECT_EQ(screens::device_label(cams, "/dev/VIDEO1", "No camera"), "No camera");
  EXPECT_EQ(screens::device_label(cams, "/dev/video", "No camera"), "No camera");
  EXPECT_EQ(screens::device_label(cams, std::nullopt, "No camera"), "No camera");
}

struct TestMic {
  explicit TestMic(const char* value) { setenv("VL_TEST_MIC", value, 1); }
  ~TestMic() { unsetenv("VL_TEST_MIC"); }
};

TEST(StartSources, TheTestMicrophoneIsChosenOnlyWhileNoneIs) {
  const std::vector<DeviceEntry> mics{{"default", "System default (Synthetic Microphone)"}, {"m2", "USB Mic"}};
  const struct {
    const char* value;
    std::optional<std::string> chosen;
  } cases[] = {{"", "default"}, {"USB", "m2"}, {"usb", std::nullopt}, {"Nothing like it", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const TestMic env(c.value);
    StartFrames f;
    f.home.sources.microphones = mics;
    f.frame();
    EXPECT_EQ(f.home.microphone_id, c.chosen);
  }
  // Once a microphone is chosen the variable is not read again.
  const TestMic env("USB");
  StartFrames f;
  f.home.sources.microphones = mics;
  f.home.microphone_id = "default";
  f.frame();
  EXPECT_EQ(f.home.microphone_id, "default");
}

TEST(StartSources, MeterFraction) {
  const std::pair<float, float> cases[] = {{0, 0},   {1e-9f, 0}, {std::pow(10.0f, -25 / 20.0f), 0.5f},
                                           {1, 1},   {3, 1},     {std::nanf(""), 0},
                                           {-1, 0},  {std::pow(10.0f, -50 / 20.0f), 0}};
  for (const auto& [level, fraction] : cases) {
    SCOPED_TRACE(level);
    EXPECT_NEAR(panels::meter_fraction(level), fraction, 1e-5);
  }
}

TEST(StartSources, TheMonitorFollowsTheChosenListedMicrophone) {
  StartFrames f;
  std::vector<std::string> opened;
  f.open_monitor = [&](const std::string& id) {
    opened.push_back(id);
    panels::MicMeter m;
    m.key = id;
    return std::optional<panels::MicMeter>(std::move(m));
  };
  f.home.sources.microphones = {{"default", "System default"}, {"m2", "USB Mic"}};
  f.frame();
  EXPECT_FALSE(f.home.mic_monitor);
  f.home.microphone_id = "m2";
  f.frame();
  f.frame();
  ASSERT_TRUE(f.home.mic_monitor);
  EXPECT_EQ(opened, (std::vector<std::string>{"m2"}));  // opened once, kept
  f.home.microphone_id = "default";
  f.frame();
  EXPECT_EQ(f.home.mic_monitor->key, "default");
  f.home.sources.microphones = {{"m2", "USB Mic"}};  // the device left the list
  f.frame();
  EXPECT_FALSE(f.home.mic_monitor);
  f.home.microphone_id = "m2";
  f.frame();
  f.home.microphone_id.reset();
  f.frame();
  EXPECT_FALSE(f.home.mic_monitor);
}

TEST(StartSources, TheLevelStreamOfTheSyntheticHostMoves) {
  vl_platform::audio::SyntheticHost host;
  auto m = panels::open_input_stream("default", host);
  ASSERT_TRUE(m);
  float level = 0;
  for (int i = 0; i < 200 && level == 0; ++i) {
    std::this_thread::sleep_for(10ms);
    level = m->level->load();
  }
  EXPECT_NEAR(level, 0.5f, 0.05f);  // a sine at half full scale
  // A key no device answers to opens the default input.
  auto fallback = panels::open_input_stream("No such microphone", host);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->key, "No such microphone");
}

// The start bar left alone with a synthetic microphone chosen, whose loudness the test sets.
struct MeterLoop {
  MeterLoop() {
    vl_platform::audio::SyntheticDeviceSpec mic;
    mic.name = "Desk Mic";
    mic.config = {1, 48000, vl_platform::audio::SampleFormat::F32};
    mic.amplitude = amplitude;
    host = std::make_unique<vl_platform::audio::SyntheticHost>(std::vector{mic});
    f.open_monitor = [this](const std::string& id) { return panels::open_input_stream(id, *host); };
    f.home.sources.microphones = {{"synthetic:Desk Mic", "Desk Mic"}};
    f.home.microphone_id = "synthetic:Desk Mic";
  }
  std::shared_ptr<std::atomic<double>> amplitude = std::make_shared<std::atomic<double>>(0.0);
  std::unique_ptr<vl_platform::audio::SyntheticHost> host;
  StartFrames f;
  support::FrameLoop loop{f.runner, f, [this] { f.frame(); }};
};

TEST(StartSources, ASilentMicrophoneCostsTheMeterNoFrame) {
  MeterLoop m;
  m.f.frame();
  ASSERT_TRUE(m.f.home.mic_monitor);
  EXPECT_TRUE(m.loop.settles(1s, 30s)) << "the start bar keeps drawing over a silent microphone";
  EXPECT_EQ(m.loop.until([] { return false; }, 3s).frames, 0) << "frames drawn over a silent microphone";
}

// Each change of a tone's loudness reaches the meter through the frames it asks for; a tone
// held steady draws nothing more.
TEST(StartSources, TheMeterDrawsEachChangeOfATone) {
  MeterLoop m;
  m.f.frame();
  ASSERT_TRUE(m.f.home.mic_monitor);
  const panels::MeterWake& wake = *m.f.home.mic_monitor->wake;
  for (double amplitude : {0.5, 0.02, 0.0}) {
    SCOPED_TRACE(amplitude);
    ASSERT_TRUE(m.loop.settles(1s, 30s));
    m.amplitude->store(amplitude);
    const int step = panels::meter_step(float(amplitude));
    const auto shown = m.loop.until([&] { return wake.drawn() == step; }, 30s);
    EXPECT_TRUE(shown.done) << "the meter never drew step " << step << ", it shows " << wake.drawn();
    EXPECT_GE(shown.frames, 1);
    EXPECT_TRUE(m.loop.settles(1s, 30s)) << "the meter keeps drawing over a steady tone";
    EXPECT_EQ(wake.drawn(), step);
  }
}

TEST(StartSources, ALongNameIsCutTo170Points) {
  StartFrames f;
  f.frame();
  f.frame();
  const float before = f.home.bar_width;
  f.home.sources.cameras = {{"c", std::string(200, 'W')}};
  f.home.camera_id = "c";
  f.frame();
  f.frame();
  const float no_camera = widgets::text_size(13, "No camera").x;
  EXPECT_GT(f.home.bar_width, before + 100);
  EXPECT_LE(f.home.bar_width, before + 170 - no_camera + 1);
}

// Menu rows are 24 points high, 2 apart, after the 260-point minimum width line.
ui::Vec2 menu_row(int i) { return {40, 2 + 26.0f * i + 12}; }

TEST(StartSources, MenusChangeTheChoices) {
  testing::KitFrames f;
  std::vector<DeviceEntry> cams{{"a", "Cam A"}};
  std::optional<std::string> camera_id = "a";
  f.body = [&](ui::Context& ctx) {
    const recorder::MenuLook look({}, {});
    recorder::camera_menu(ctx, cams, camera_id);
  };
  f.frame();
  f.click(menu_row(0));
  EXPECT_FALSE(camera_id);
  f.click(menu_row(1));
  EXPECT_EQ(camera_id, "a");

  std::vector<DeviceEntry> mics{{"default", "System default"}, {"m2", "USB Mic"}};
  std::optional<std::string> microphone_id;
  f.body = [&](ui::Context& ctx) {
    const recorder::MenuLook look({}, {});
    recorder::microphone_menu(ctx, mics, microphone_id);
  };
  f.frame();
  f.click(menu_row(2));
  EXPECT_EQ(microphone_id, "m2");
  ASSERT_TRUE(panels::preferred_microphone());
  EXPECT_EQ(panels::preferred_microphone()->id, "m2");
  f.click(menu_row(1));  // the system default clears the preferred microphone
  EXPECT_EQ(microphone_id, "default");
  EXPECT_FALSE(panels::preferred_microphone());
  panels::set_preferred_microphone(vl_capture::AudioDevice{"m2", "USB Mic", false});
  f.click(menu_row(0));  // "Don't record microphone" leaves it
  EXPECT_FALSE(microphone_id);
  EXPECT_TRUE(panels::preferred_microphone());
  panels::set_preferred_microphone(std::nullopt);

  bool available = false, record = false;
  f.body = [&](ui::Context& ctx) {
    const recorder::MenuLook look({}, {});
    recorder::system_audio_menu(ctx, available, record);
  };
  f.frame();
  f.click(menu_row(1));
  EXPECT_FALSE(record);  // not available: the row is disabled
  available = true;
  f.click(menu_row(1));
  EXPECT_TRUE(record);
  f.click(menu_row(0));
  EXPECT_FALSE(record);
}

// The centre of each chip (camera, microphone, system audio), from the labels they show now:
// after the last tile, a divider and the row's 10-point gaps.
std::array<ui::Vec2, 3> chip_centres(const StartFrames& f) {
  const screens::Home& h = f.home;
  const std::string labels[] = {screens::device_label(h.sources.cameras, h.camera_id, "No camera"),
                                screens::device_label(h.sources.microphones, h.microphone_id, "No microphone"),
                                h.record_system_audio ? "System audio" : "No system audio"};
  std::array<ui::Vec2, 3> centres;
  float left = f.tile(3).x + 33 + 10 + 1 + 10;
  for (int i = 0; i < 3; ++i) {
    const float width = widgets::text_size(13, labels[i]).x + 62;
    centres[i] = {left + width / 2, h.bar_rect.center().y};
    left += width + 10;
  }
  return centres;
}

TEST(StartSources, AChoiceInAChipsMenuClosesIt) {
  StartFrames f;
  f.home.sources.cameras = {{"a", "Cam A"}};
  f.home.sources.microphones = {{"default", "System default"}, {"m2", "USB Mic"}};
  f.home.sources.system_audio_available = true;
  f.frame();
  // The menus open above the bar, 8 points clear of its frame; the last row's centre lies 22
  // points above the menu's bottom (12 for half the row, 10 for the menu's margin), and each last
  // row turns its source on.
  const struct {
    int chip;
    std::function<bool()> chosen;
  } cases[] = {{0, [&] { return f.home.camera_id == "a"; }},
               {1, [&] { return f.home.microphone_id == "m2"; }},
               {2, [&] { return f.home.record_system_audio; }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    const ui::Vec2 chip = chip_centres(f)[c.chip];
    f.click(chip);
    ASSERT_TRUE(screens::any_popup_open());
    f.click({chip.x, f.home.bar_rect.min.y - 8 - 22});
    EXPECT_TRUE(c.chosen());
    f.frame();
    EXPECT_FALSE(screens::any_popup_open());
  }
  panels::set_preferred_microphone(std::nullopt);
}

TEST(StartSources, MicrophoneEntriesPutTheSystemDefaultFirst) {
  using vl_capture::AudioDevice;
  EXPECT_EQ(panels::microphone_choices({{"a", "A", false}, {"b", "B", true}}),
            (std::vector<AudioDevice>{{"default", "System default (B)", true}, {"a", "A", false}, {"b", "B", true}}));
  EXPECT_EQ(panels::microphone_choices({{"a", "A", false}, {"default", "Pulse default", false}}),
            (std::vector<AudioDevice>{{"default", "Pulse default", true}, {"a", "A", false}}));
  EXPECT_EQ(panels::microphone_choices({}), (std::vector<AudioDevice>{{"default", "System default", true}}));
}

TEST(StartSources, WindowEntriesListAnXmessageWindow) {
  const auto display = testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  setenv("DISPLAY", display->c_str(), 1);
  auto child = vl_platform::ChildProcess::spawn({"xmessage", {"-geometry", "300x200+40+50", "Hello from a test"}});
  ASSERT_TRUE(child);
  auto desktop = vl_platform::open_x11_desktop();
  ASSERT_TRUE(desktop);
  std::vector<recorder::WindowEntry> entries;
  for (int i = 0; i < 300 && entries.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
    entries = recorder::window_entries(*desktop);
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].app, "xmessage");
  EXPECT_GE(entries[0].bounds.width, 64);
  EXPECT_TRUE(entries[0].on_screen);
}

struct Packages {
  fs::path dir = fs::path(VL_TEST_TMP) / "thumbnails" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  Packages() { fs::remove_all(dir); }
  // `scale` times the usual picture's sides: the same thumbnail, slower to read.
  fs::path make(const std::string& name, bool with_preview = true, std::uint32_t scale = 1) {
    const fs::path p = dir / name;
    fs::create_directories(p);
    if (with_preview) {
      const fs::path png = vl_project::preview_image_path(p);
      fs::create_directories(png.parent_path());
      const std::uint32_t w = 704 * scale, h = 220 * scale;
      EXPECT_FALSE(ui::write_png(png, vl::RgbaImage{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200)}));
    }
    return p;
  }
};

// Steps the job as frames would until it is idle; the textures it uploaded, by name.
std::vector<std::string> run_job(std::optional<screens::ThumbnailJob>& job, const std::vector<fs::path>& recent,
                                 const screens::PreviewWrites& previews, std::vector<std::string>& released) {
  std::vector<std::string> uploaded;
  screens::TextureSink sink{[&](const vl::RgbaImage& img, const std::string& name) {
                           uploaded.push_back(name);
                           EXPECT_EQ(std::pair(img.width, img.height), std::pair(352u, 110u));
                           return ui::Texture{reinterpret_cast<void*>(uploaded.size()), {}};
                         },
                         [&](const ui::Texture& t) { released.push_back(std::to_string(std::uintptr_t(t.id))); }};
  for (int i = 0; i < 1000; ++i) {
    if (!screens::thumbnails_step(job, recent, sink, previews)) break;
    std::this_thread::sleep_for(5ms);
  }
  return uploaded;
}

TEST(StartSources, ThumbnailsOfTheRecentProjects) {
  Packages pk;
  std::vector<fs::path> recent;
  for (int i = 0; i < 7; ++i) recent.push_back(pk.make("P" + std::to_string(i) + ".vorelle"));
  recent.push_back(pk.dir / "Gone.vorelle");
  recent.push_back(pk.make("NoPreview.vorelle", false));
  std::optional<screens::ThumbnailJob> job;
  std::vector<std::string> released;
  const auto uploaded = run_job(job, recent, {[](const fs::path&) { return false; }, {}}, released);
  EXPECT_EQ(uploaded.size(), 7u);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->textures.size(), 7u);
  EXPECT_FALSE(job->textures.contains(pk.dir / "Gone.vorelle"));
  EXPECT_FALSE(job->textures.contains(pk.dir / "NoPreview.vorelle"));
  EXPECT_EQ(uploaded[0], "thumb:" + recent[0].string());
}

TEST(StartSources, APendingPreviewIsReadAgainOnceWritten) {
  Packages pk;
  const fs::path p = pk.make("Busy.vorelle");
  bool writing = true;
  std::optional<screens::ThumbnailJob> job;
  std::vector<std::string> released;
  const screens::PreviewWrites pending{[&](const fs::path&) { return writing; }, {}};
  std::vector<std::string> uploaded;
  screens::TextureSink sink{[&](const vl::RgbaImage&, const std::string& name) {
                           uploaded.push_back(name);
                           return ui::Texture{reinterpret_cast<void*>(uploaded.size()), {}};
                         },
                         [&](const ui::Texture& t) { released.push_back(std::to_string(std::uintptr_t(t.id))); }};
  for (int i = 0; i < 1000 && uploaded.empty(); ++i) {
    EXPECT_TRUE(screens::thumbnails_step(job, {p}, sink, pending));  // the waiting list keeps it going
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(uploaded.size(), 1u);
  writing = false;
  for (int i = 0; i < 1000 && screens::thumbnails_step(job, {p}, sink, pending); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(uploaded.size(), 2u);
  EXPECT_EQ(released, (std::vector<std::string>{"1"}));  // the first texture made way for the second
  EXPECT_EQ(job->textures.at(p).id, reinterpret_cast<void*>(2));
}

// A project left without its picture (the program ended before it was drawn) gets one written,
// one project at a time, and read once, after it is written: by a writer that takes a few
// frames, as a background writer does, or by one done before the next frame. The first
// project's picture is slow to read, so the writes are done before the first reading gets past it.
TEST(StartSources, AProjectWithoutAPictureGetsOneDrawn) {
  for (const int frames_to_write : {3, 0}) {
    SCOPED_TRACE(frames_to_write);
    Packages pk;
    const std::vector<fs::path> recent = {pk.make("Shown.vorelle", true, 4), pk.make("Cut1.vorelle", false),
                                          pk.make("Cut2.vorelle", false)};
    std::vector<fs::path> started;
    std::optional<fs::path> drawing;
    int steps_drawing = 0;
    const auto written = [&](const fs::path& p) {
      pk.make(p.filename().string());
      drawing.reset();
    };
    screens::PreviewWrites previews{
        [&](const fs::path& p) {
          if (drawing != p) return false;
          if (++steps_drawing < frames_to_write) return true;
          written(p);
          return false;
        },
        [&](const fs::path& p) {
          EXPECT_FALSE(drawing) << "a second write started while " << *drawing << " was drawn";
          started.push_back(p);
          drawing = p;
          steps_drawing = 0;
          if (frames_to_write == 0) written(p);
        }};
    std::optional<screens::ThumbnailJob> job;
    std::vector<std::string> released;
    const auto uploaded = run_job(job, recent, previews, released);
    EXPECT_EQ(started, (std::vector<fs::path>{recent[1], recent[2]}));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->textures.size(), 3u);
    EXPECT_EQ(uploaded.size(), 3u);
  }
}

}  // namespace
}  // namespace vorelle
