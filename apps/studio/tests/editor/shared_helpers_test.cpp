#include "app/base/shaped_text.h"
#include "app/editor/music_lists.h"
#include "app/editor/panels/sidebar/library_links.h"
#include "app/editor/panels/sidebar/narration_takes.h"
#include "app/editor/recorded_boost_levels.h"
#include "app/editor/voice_over_decode.h"
#include "app/screens/home.h"
#include "app/screens/recorder/window_entries.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

vl_capture::WindowInfo window(std::string owner, double w = 800, double h = 600, std::string app_id = "") {
  vl_capture::WindowInfo info;
  info.id = 7;
  info.pid = 42;
  info.title = "A title";
  info.app_name = std::move(owner);
  info.app_id = std::move(app_id);
  info.bounds = {10, 20, w, h};
  return info;
}

TEST(SharedHelpers, CapturableWindowsKeepOnlyRecordableOnes) {
  const std::pair<vl_capture::WindowInfo, bool> cases[] = {
      {window("Editor", 64, 64), true},
      {window("Editor", 63.9, 600), false},
      {window("Editor", 800, 63.9), false},
      {window("Editor", kNaN, 600), false},
      {window("Editor", 800, kNaN), false},
      {window(""), false},
      {window("Dock"), false},
      {window("dock"), true},  // the exact list is case-sensitive
      {window("Vorelle"), false},
      {window("vorelle"), false},
      {window("SearchHost"), false},
      {window("SEARCHHOST"), false},
      {window("shellexperiencehost"), false},
      {window("UpdateAgent"), false},
      {window("UpdateAgents"), true},
      {window("Agentur"), true},
      {window("My Panel Service Helper"), false},
      {window("Files", 800, 600, "com.apple.Spotlight"), false},
      {window("Files", 800, 600, "com.apple.Spotlight.helper"), true},
      {window("Files", 800, 600, "com.apple.controlcenter.extra"), false},
      {window("Files", 800, 600, "com.apple.notificationcenterui"), false},
  };
  for (const auto& [w, kept] : cases) {
    SCOPED_TRACE(w.app_name + " " + w.app_id + " " + std::to_string(w.bounds.width));
    EXPECT_EQ(recorder::window_entry_filter(w).has_value(), kept);
  }
  EXPECT_EQ(recorder::window_entry_filter(window("Editor")),
            (recorder::WindowEntry{"Editor", "A title", {10, 20, 800, 600}, 7, 42, true}));
}

vl_project::MusicClip part(std::string id, std::optional<std::string> file, std::optional<double> volume,
                           bool muted = false) {
  vl_project::MusicClip p;
  p.id = std::move(id);
  p.file_name = std::move(file);
  p.volume = volume;
  p.muted = muted;
  return p;
}

TEST(SharedHelpers, MusicPlaysEachPartsFileAtItsGain) {
  vl_project::Config config;
  config.audio.background_audio_volume = 0.25;
  const std::vector parts = {part("own", "own.mp3", 0.5), part("background", std::nullopt, std::nullopt),
                             part("muted", "m.mp3", 0.9, true)};
  const std::vector<editor::FadePair> fades = {{1000, 0}, {0, 0}, {0, 1000}};

  // Without a background file the part without its own file plays nothing and is not decoded.
  auto entries = editor::music_playback_entries(parts, fades, config);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (editor::MusicPlaybackEntry{parts[0], "own.mp3", {1000, 0}, 0.5f}));
  EXPECT_EQ(entries[1].gain, 0.0f);
  EXPECT_EQ(editor::music_files_to_decode(parts, config, {}), (std::vector<std::string>{"own.mp3", "m.mp3"}));

  config.audio.background_audio_file_name = "bed.mp3";
  entries = editor::music_playback_entries(parts, fades, config);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].file, "bed.mp3");
  EXPECT_EQ(entries[1].gain, 0.25f);
  EXPECT_EQ(editor::music_files_to_decode(parts, config, {"own.mp3"}), (std::vector<std::string>{"bed.mp3", "m.mp3"}));

  config.audio.mute_background_audio = true;  // every part silent, even one with its own volume
  for (const auto& e : editor::music_playback_entries(parts, fades, config)) EXPECT_EQ(e.gain, 0.0f);
}

vl_project::VoiceOver take(std::string file, double boost) {
  vl_project::VoiceOver v;
  v.file_name = std::move(file);
  v.boost_db = boost;
  return v;
}

TEST(SharedHelpers, VoiceOverKeysCarryTheClampedBoost) {
  const auto keys = editor::voice_over_decode_keys(
      {take("a.wav", 30), take("b.wav", -3), take("c.wav", 6), take("d.wav", kNaN), take("", 6),
       take("done.wav", 0)},
      {"done.wav"});
  EXPECT_EQ(keys, (std::vector<editor::VoiceOverDecodeKey>{{"a.wav@24.0dB", "a.wav", 24},
                                                          {"b.wav", "b.wav", 0},
                                                          {"c.wav@6.0dB", "c.wav", 6},
                                                          {"d.wav", "d.wav", 0}}));
}

TEST(SharedHelpers, VoiceOverFilesStayInsideTheVoiceoversFolder) {
  const fs::path package = fs::path(VL_TEST_TMP) / "shared_helpers" / "demo.vorelle";
  fs::remove_all(package);
  fs::create_directories(package / "voiceovers");
  for (const fs::path& p : {package / "voiceovers" / "take.wav", package / "x.wav"}) std::ofstream(p) << "RIFF";
  const std::vector<editor::VoiceOverDecodeKey> keys = {{"take.wav@6.0dB", "take.wav", 6},
                                                       {"missing.wav", "missing.wav", 0},
                                                       {"../x.wav", "../x.wav", 0},
                                                       {"abs", (package / "x.wav").string(), 0},
                                                       {"missing.wav@6.0dB", "missing.wav", 6}};
  const auto found = editor::voice_over_decode_files(keys, package, "noise-reduction");
  // A missing take is told once for its two levels; the names leading out find no file inside.
  EXPECT_EQ(found.missing, (std::vector<std::string>{"missing.wav", "../x.wav", (package / "x.wav").string()}));
  const auto& files = found.files;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].key, "take.wav@6.0dB");
  EXPECT_EQ(files[0].path, package / "voiceovers" / "take.wav");
  ASSERT_TRUE(files[0].filter);  // the preset's chain with the take's boost
  EXPECT_TRUE(files[0].filter->starts_with("highpass=f=80,afftdn=nr=18:nf=-30:tn=1,"));
  EXPECT_NE(files[0].filter->find("volume=6.0dB"), std::string::npos);
  EXPECT_EQ(editor::voice_over_decode_files({{"take.wav", "take.wav", 0}}, package, "voice").files[0].filter, std::nullopt);
}

vl_engine::AudioItem item(vl_project::AudioClipTrack track, double boost) {
  vl_engine::AudioItem i;
  i.track = track;
  i.boost_db = boost;
  return i;
}

TEST(SharedHelpers, RecordedBoostLevelsMergeLevelsWithinFiveHundredthsOfADecibel) {
  using T = vl_project::AudioClipTrack;
  const editor::RecordedSource mic{"mic.m4a", true}, system{"system.m4a", false};
  const auto levels = editor::recorded_boost_levels(
      {mic, system}, {item(T::Microphone, 3.00), item(T::SystemAudio, 9), item(T::Microphone, 3.04),
                      item(T::Microphone, 3.06), item(T::Microphone, 0.04)},
      "system");
  EXPECT_EQ(levels, (std::vector<editor::RecordedBoostLevel>{{mic, "voice", 0},
                                                            {mic, "voice", 3.00},
                                                            {mic, "voice", 3.06},
                                                            {system, "system", 0},
                                                            {system, "system", 9}}));
}

TEST(SharedHelpers, PictureLinksSkipKnownIdsAndLinksThatAreNotHttps) {
  using vl_services::music::Photo;
  using vl_services::music::Track;
  auto track = [](std::string id, std::optional<std::string> image) {
    Track t;
    t.id = std::move(id);
    t.image = std::move(image);
    return t;
  };
  const std::vector<Track> tracks = {track("1", "https://img.example.org/1.jpg"), track("2", "http://img.example.org/2.jpg"),
                                     track("3", std::nullopt), track("4", "https:///4.jpg"),
                                     track("5", "https://img.example.org/5.jpg")};
  EXPECT_EQ(sidebar::track_image_links(tracks, {"5"}),
            (std::vector<std::pair<std::string, std::string>>{{"1", "https://img.example.org/1.jpg"}}));
  auto photo = [](std::string id, std::string thumb) {
    Photo p;
    p.id = std::move(id);
    p.thumb = std::move(thumb);
    return p;
  };
  const std::vector<Photo> photos = {photo("a", "https://p/a"), photo("b", "https://p/b")};
  EXPECT_EQ(sidebar::unsplash::photo_thumb_links(photos, {"a"}),
            (std::vector<std::pair<std::string, std::string>>{{"b", "https://p/b"}}));
}

TEST(SharedHelpers, NarrationTakesAreStockVoiceTakesWithAScript) {
  auto with_source = [](std::string id, std::string_view source) {
    vl_project::VoiceOver v;
    v.id = std::move(id);
    v.source_start_ms = 1200;
    v.source = vl_json::parse(source).value();
    return v;
  };
  const auto takes = voice::narration_takes({
      with_source("read", R"({"type": "kokoro", "voiceId": "af_sky", "text": "Hello there"})"),
      with_source("no script", R"({"type": "kokoro", "voiceId": "af_sky"})"),
      with_source("script not text", R"({"type": "kokoro", "voiceId": "af_sky", "text": 5})"),
      with_source("no voice", R"({"type": "kokoro", "text": "Hi"})"),
      with_source("recorded", R"({"type": "microphone", "voiceId": "af_sky", "text": "Hi"})"),
  });
  EXPECT_EQ(takes, (std::vector<voice::NarrationTakeEntry>{{"read", "af_sky", "Hello there", 1200}}));
}

TEST(SharedHelpers, WordsByLineCountEmptyLines) {
  std::vector<std::pair<std::string, std::uint64_t>> got;
  for (const auto& w : screens::words_by_line("a  b\r\n\nc")) {
    EXPECT_EQ(w.opacity, 1.0f);
    EXPECT_EQ(w.blur, 0.0f);
    got.emplace_back(w.text, w.line);
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint64_t>>{{"a", 0}, {"b", 0}, {"c", 2}}));
  EXPECT_TRUE(screens::words_by_line("").empty());
  EXPECT_EQ(screens::words_by_line("x\u00A0y\u3000z").size(), 3u);  // Unicode white space
}

TEST(SharedHelpers, AFreshHomeHasNothingLaidOutAndTheDefaultCountdown) {
  unsetenv("VL_SHOW_TEMPLATES");
  const screens::Home home;
  EXPECT_FALSE(home.hint || home.source_kind || home.camera_id || home.microphone_id || home.record_system_audio);
  EXPECT_EQ(home.countdown_ms, 5000u);
  EXPECT_EQ(home.bar_width, 950);
  EXPECT_EQ(home.window_height, 82);
  for (const ui::Rect& r : {home.bar_rect, home.panel_rect}) {
    EXPECT_EQ(r.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.max.y, -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(screens::laid_out(r));
  }
  const auto& s = home.sources;
  EXPECT_TRUE(s.displays.empty() && s.microphones.empty() && s.cameras.empty());
  EXPECT_FALSE(s.system_audio_available);
  EXPECT_FALSE(home.discovery || home.thumbnails || home.mic_monitor || home.claude_code_rx || home.glyphs_warm);
  EXPECT_EQ(home.claude_code_state.kind, agents::ClaudeCodeState::Kind::NotChecked);
  EXPECT_FALSE(home.templates_mode || home.panel_open);

  setenv("VL_SHOW_TEMPLATES", "", 1);
  const screens::Home templates;
  unsetenv("VL_SHOW_TEMPLATES");
  EXPECT_TRUE(templates.templates_mode && templates.panel_open);
}

}  // namespace
}  // namespace vorelle
