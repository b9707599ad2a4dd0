/*
 * Opens small fixture projects and checks the state the editor is left in before anything is
 * clicked: the playhead, the start section, crop mode, the export choices, the status line and the
 * sound output. Each test prepares its input first, through the project edit, an environment
 * variable, a settings file or an audio host, because the checks read what opening made of it.
 * Several tests also require that opening is no edit: the project is not dirty and, where checked,
 * there is no undo step.
 */
#include "scoped_env.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace vorelle::editor {
namespace {
using testing::open_fixture;
using testing::slices_of;
using vl_session::testing::ScopedEnv;

TEST(EditorOpen, RestoresThePlayheadFromTheStoredSourceTime) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> slices;
    double time_scale;
    // The numbers are built from a double, an unsigned and an int, and each must be accepted;
    // nullopt leaves the key out of the project.
    std::optional<vl_json::Value> stored;
    // Timeline milliseconds: the lengths of the slices before the matching one, plus the offset
    // into it times its time scale. 12000 in 10000 to 20000 at scale 0.5 gives 2000 * 0.5 = 1000;
    // behind a slice of 1000 ms at scale 1 it gives 1000 + 2000 = 3000. A time in no slice, or a
    // value that is not a number, gives 0.
    double playhead;
  } cases[] = {
      {"inside the segment", {{10000, 20000}}, 1, vl_json::Value(12000.0), 2000},
      {"at double speed", {{10000, 20000}}, 0.5, vl_json::Value(12000u), 1000},
      {"a repeated stretch: the earlier wins", {{0, 1000}, {10000, 20000}, {10000, 20000}}, 1, vl_json::Value(12000),
       3000},
      {"in a cut-out part", {{0, 1000}, {10000, 20000}}, 1, vl_json::Value(5000.0), 0},
      {"stored as text", {{10000, 20000}}, 1, vl_json::Value("12000"), 0},
      {"missing", {{10000, 20000}}, 1, std::nullopt, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    auto e = open_fixture("open-playhead-" + std::to_string(n++), [&](vl_project::Project& p) {
      auto& slices = p.scenes.front().slices;
      // The fixture's own slices would shift the expected positions, so only the case's remain.
      slices.clear();
      for (auto [start, end] : c.slices) {
        vl_project::Slice s;
        // The size before the push numbers the slices s0, s1 and so on, so the repeated stretch
        // still gets an id of its own.
        s.id = "s" + std::to_string(slices.size());
        s.source_start_ms = start;
        s.source_end_ms = end;
        s.time_scale = c.time_scale;
        slices.push_back(s);
      }
      if (c.stored) p.extra.insert(std::string(kPlaybackPositionKey), *c.stored);
    });
    ASSERT_TRUE(e.editor) << c.what;
    EXPECT_DOUBLE_EQ(e->playhead, c.playhead) << c.what;
    EXPECT_FALSE(e->dirty) << c.what;
    EXPECT_FALSE(e->status) << c.what;
    EXPECT_TRUE(e->document.history.undo_steps().empty()) << c.what;
    EXPECT_TRUE(e->project_json_mtime) << c.what;
  }
}

TEST(EditorOpen, TheEnvironmentChoosesTheStartSectionCropModeAndMyVoiceForm) {
  // The name must match exactly: another case, a shortened word, empty text and no variable at all
  // each fall back to the Agent section.
  const std::pair<std::optional<std::string>, SidebarSection> sections[] = {
      {"captions", SidebarSection::Captions}, {"device", SidebarSection::DeviceFrame},
      {"Captions", SidebarSection::Agent},    {"caption", SidebarSection::Agent},
      {"", SidebarSection::Agent},            {std::nullopt, SidebarSection::Agent},
  };
  for (const auto& [value, section] : sections) {
    // Lives for one round and stands before the open, which is when the section is chosen.
    ScopedEnv env("VL_START_SECTION", value);
    auto e = open_fixture("open-section");
    ASSERT_TRUE(e.editor);
    EXPECT_EQ(e->sidebar_section, section) << value.value_or("(unset)");
    EXPECT_FALSE(e->crop_mode);
    EXPECT_FALSE(e->panel_memory.get<panels::SampleRecorder>().open);
  }
  // Both variables are set to empty text: being set is what counts, not the value.
  ScopedEnv crop("VL_START_CROP", "");
  ScopedEnv form("VL_MY_VOICE_FORM", "");
  auto e = open_fixture("open-crop", [](vl_project::Project& p) { p.config.crop.rect01 = {0.5, 0, 0.01, 1}; });
  ASSERT_TRUE(e.editor);
  ASSERT_TRUE(e->crop_mode);
  // The stored width 0.01 is raised to the smallest crop, 0.05; the left edge stays at 0.5 because
  // 0.5 + 0.05 still fits in the frame.
  EXPECT_EQ(e->crop_mode->rect, (Crop{0.5, 0, 0.05, 1}));
  EXPECT_TRUE(e->panel_memory.get<panels::SampleRecorder>().open);
  EXPECT_FALSE(e->dirty);
}

TEST(EditorOpen, TheShareChoiceIsOnOnlyForTheWordOn) {
  // A scratch configuration folder keeps the user's own settings out of the result.
  const std::filesystem::path config = vl_session::testing::scratch_dir("open-share-config");
  ScopedEnv xdg("XDG_CONFIG_HOME", config.string());
  // Blanks and line ends around the word are ignored, but its case is not.
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"on\n", true}, {"  on ", true}, {"ON", false}, {"yes", false}, {std::nullopt, false}};
  for (const auto& [content, on] : cases) {
    // Clears the previous round's file; otherwise the last case, which writes none, would read the
    // "yes" before it.
    std::filesystem::remove_all(config / "Vorelle");
    if (content) vl_session::testing::write_text(config / "Vorelle" / "config" / "share-with-export", *content);
    auto e = open_fixture("open-share");
    ASSERT_TRUE(e.editor);
    EXPECT_EQ(e.panels->export_state.share_with_export, on) << content.value_or("(no file)");
    // The other export settings start at the same values whatever the file says.
    EXPECT_EQ(e.panels->export_state.settings.fps, 60.0);
    EXPECT_EQ(e.panels->export_state.settings.height, 1080u);
    EXPECT_FALSE(e.panels->export_state.gif);
    EXPECT_EQ(e.panels->export_state.settings.codec, jobs::ExportCodec::H264);
    EXPECT_EQ(e.panels->export_state.settings.quality, jobs::quality_of(1));
    EXPECT_TRUE(e.panels->export_state.settings.audio);
  }
}

TEST(EditorOpen, AMissingVoiceOverFileIsToldAndItsTakeKept) {
  auto e = open_fixture("open-missing-take", [](vl_project::Project& p) {
    vl_project::VoiceOver take;
    take.id = "t";
    // The fixture is given no such file; the take must stay in the project all the same, so that a
    // missing file does not cost the user its place and length.
    take.file_name = "lost-take.wav";
    take.voiceover_duration_ms = 1000;
    p.scenes.front().voice_overs.push_back(take);
  });
  ASSERT_TRUE(e.editor);
  ASSERT_TRUE(e->status);
  EXPECT_EQ(e->status->text, "voice-over file missing: lost-take.wav");
  ASSERT_EQ(e->project().scenes.front().voice_overs.size(), 1u);
  EXPECT_EQ(e->project().scenes.front().voice_overs.front().file_name, "lost-take.wav");
  EXPECT_FALSE(e->dirty);
  EXPECT_TRUE(e->document.history.undo_steps().empty());
}

TEST(EditorOpen, WithoutAnOutputDeviceTheEditorWorksSilentlyAfterOneWarning) {
  vl_platform::audio::SyntheticDeviceSpec mic;
  mic.name = "Only a microphone";
  // The host's one device is a microphone, so looking for an output finds nothing.
  auto host = std::make_shared<vl_platform::audio::SyntheticHost>(std::vector{mic});
  auto e = open_fixture("open-no-output", {}, host);
  ASSERT_TRUE(e.editor);
  EXPECT_FALSE(e->playback.has_output());
  EXPECT_EQ(e->playback.output_warning(), "audio output unavailable: no output device");
  e->toggle_playback();
  EXPECT_TRUE(e->playing);
  EXPECT_FALSE(e->dirty);

  // With a device the stream's callback advances the shared position while playing.
  auto with_sound = open_fixture("open-output");
  ASSERT_TRUE(with_sound.editor);
  EXPECT_TRUE(with_sound->playback.has_output());
  EXPECT_FALSE(with_sound->playback.output_warning());
  with_sound->toggle_playback();
  const auto shared = with_sound->playback.shared();
  bool advanced = false;
  // Waits for the callback in steps of 10 ms, at least 2 s in all before giving up, and stops at
  // the first success.
  for (int i = 0; i < 200 && !advanced; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Taken after the sleep and released at the end of each round, so the callback is not held up
    // while the test waits, and the position and its anchor are read as one state.
    std::lock_guard lock(shared->mutex);
    advanced = shared->position_ms > 0 && shared->clock_anchor.has_value();
  }
  EXPECT_TRUE(advanced);
}

}  // namespace
}  // namespace vorelle::editor
