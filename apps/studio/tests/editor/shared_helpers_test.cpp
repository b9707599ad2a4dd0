/*
 * Checks small helpers of the recorder, the sidebar, the text code and the home screen by
 * comparing what they return with values written out in the tests. The cases go in as tables or
 * short lists in which most entries differ from an accepted one in a single respect, so a failure
 * points at the rule that broke. The tests do not depend on each other's results. The last one
 * changes the process environment, so the order of its steps matters.
 */
#include "app/base/shaped_text.h"
#include "app/editor/panels/sidebar/library_links.h"
#include "app/editor/panels/sidebar/narration_takes.h"
#include "app/screens/home.h"
#include "app/screens/recorder/window_entries.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace vorelle {
namespace {

// NaN makes every ordered comparison false, so a filter that only refuses sizes below a minimum
// would let it through. The table below expects it to be refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The defaults are large enough to pass the size check, which leaves the owner or the app id to
// decide. The fixed id, pid, title and corner come back in the whole-entry comparison.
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
  // The size limit includes 64 and applies to width and height separately. Near misses fix how
  // names match: "UpdateAgent" is dropped, while "UpdateAgents" and "Agentur" stay. App ids differ
  // too: a suffix after "com.apple.Spotlight" makes the window acceptable, but one after
  // "com.apple.controlcenter" does not.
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
  // The loop only asks whether an entry exists; this one also checks what is carried over from the
  // window.
  EXPECT_EQ(recorder::window_entry_filter(window("Editor")),
            (recorder::WindowEntry{"Editor", "A title", {10, 20, 800, 600}, 7, 42, true}));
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
  // Only track 1 survives: 2 is plain http, 3 has no image, 4 has https but an empty host, and 5
  // is valid but already known.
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
  // Each id after the first names what rules the take out. A script that is the number 5 counts as
  // no script, and a microphone take is left out even with a voice and text.
  const auto takes = sidebar::narration_takes({
      with_source("read", R"({"type": "kokoro", "voiceId": "af_sky", "text": "Hello there"})"),
      with_source("no script", R"({"type": "kokoro", "voiceId": "af_sky"})"),
      with_source("script not text", R"({"type": "kokoro", "voiceId": "af_sky", "text": 5})"),
      with_source("no voice", R"({"type": "kokoro", "text": "Hi"})"),
      with_source("recorded", R"({"type": "microphone", "voiceId": "af_sky", "text": "Hi"})"),
  });
  EXPECT_EQ(takes, (std::vector<sidebar::NarrationTakeEntry>{{"read", "af_sky", "Hello there", 1200}}));
}

TEST(SharedHelpers, WordsByLineCountEmptyLines) {
  std::vector<std::pair<std::string, std::uint64_t>> got;
  for (const auto& w : base::words_by_line("a  b\r\n\nc")) {
    EXPECT_EQ(w.opacity, 1.0f);
    EXPECT_EQ(w.blur, 0.0f);
    got.emplace_back(w.text, w.line);
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint64_t>>{{"a", 0}, {"b", 0}, {"c", 2}}));
  EXPECT_TRUE(base::words_by_line("").empty());
  // Both spaces are multi-byte in UTF-8, so splitting on ASCII spaces alone would give one word.
  EXPECT_EQ(base::words_by_line("x\u00A0y\u3000z").size(), 3u);  // Unicode white space
}

TEST(SharedHelpers, AFreshHomeHasNothingLaidOutAndTheDefaultCountdown) {
  // Home takes its mode from the environment when built, so a variable inherited from the shell
  // must go first.
  unsetenv("VL_SHOW_TEMPLATES");
  const screens::Home home;
  EXPECT_FALSE(home.hint || home.source_kind || home.camera_id || home.microphone_id || home.record_system_audio);
  EXPECT_EQ(home.countdown_ms, 5000u);
  EXPECT_EQ(home.bar_width, 950);
  EXPECT_EQ(home.window_height, 82);
  // An inside-out rectangle, with its minimum at plus infinity and its maximum at minus infinity,
  // stands for not laid out yet; a zero rectangle would fail here.
  for (const ui::Rect& r : {home.bar_rect, home.panel_rect}) {
    EXPECT_EQ(r.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.max.y, -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(base::laid_out(r));
  }
  const auto& s = home.sources;
  EXPECT_TRUE(s.displays.empty() && s.microphones.empty() && s.cameras.empty());
  EXPECT_FALSE(s.system_audio_available);
  EXPECT_FALSE(home.discovery || home.thumbnails || home.mic_monitor || home.claude_code_rx || home.glyphs_warm);
  EXPECT_EQ(home.claude_code_state.kind, screens::ClaudeCodeState::Kind::NotChecked);
  EXPECT_FALSE(home.templates_mode || home.panel_open);

  setenv("VL_SHOW_TEMPLATES", "", 1);
  const screens::Home templates;
  // Removed before the checks, so later tests in this process do not inherit it; the Home already
  // built keeps its mode.
  unsetenv("VL_SHOW_TEMPLATES");
  EXPECT_TRUE(templates.templates_mode && templates.panel_open);
}

}  // namespace
}  // namespace vorelle
