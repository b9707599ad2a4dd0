// The voice-over take's page of the inspector, drawn headless over a fixture with a take: its
// volume, mute and boost edits with their undo steps, the take's buttons, a take whose file is
// missing, and a selection that names no take.
#include "app/editor/panels/sidebar/boost_choice.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "support/audio_items.h"
#include "support/inspector_frames.h"
#include "support/view_frames.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vorelle::editor {
namespace {
using namespace testing;

// The take "v" from the recording's 0:00.50 for 2 s, on the fixture's timeline 0.5..2.5 s.
Opened open_with_take(const std::string& name, double boost_db = 0) {
  Opened o = open_inspector(name, [boost_db](vl_project::Project& p) {
    vl_project::VoiceOver v = timeline::testing::voice_over("v", 500, 2000);
    v.boost_db = boost_db;
    p.scenes.front().voice_overs = {v};
  });
  if (o.editor) o->document.selection.item = selected::VoiceOver{"v"};
  return o;
}

const vl_project::VoiceOver& take_of(const Editor& e) { return e.project().scenes.front().voice_overs.at(0); }

TEST(VoiceOverInspector, VolumeDragMuteAndBoostEditTheTake) {
  Opened o = open_with_take("vo-inspector-edits");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  EditorFrames f(o, {1280, 1000});
  f.frame();
  const auto& steps = e.document.history.undo_steps();

  const ui::Rect volume = f.control("inspector Volume");
  f.drag(along(volume, 0.5f), along(volume, 0.8f));
  EXPECT_GT(take_of(e).volume, 1.4);  // dragged three tenths along the 0..2 rail
  EXPECT_LE(take_of(e).volume, 2.0);
  ASSERT_EQ(steps.size(), 1u) << "the drag is one step";
  EXPECT_DOUBLE_EQ(steps.back().scenes.front().voice_overs.at(0).volume, 1.0);
  f.click("inspector Volume Reset");
  EXPECT_DOUBLE_EQ(take_of(e).volume, 1.0);
  EXPECT_EQ(steps.size(), 2u);

  f.click("inspector Mute");
  EXPECT_TRUE(take_of(e).is_disabled);
  EXPECT_EQ(steps.size(), 3u);
  EXPECT_FALSE(steps.back().scenes.front().voice_overs.at(0).is_disabled);

  f.click("inspector +12 dB");
  EXPECT_DOUBLE_EQ(take_of(e).boost_db, 12);
  EXPECT_EQ(steps.size(), 4u);
  f.click("inspector +12 dB");  // already chosen
  EXPECT_EQ(steps.size(), 4u);

  e.undo();
  EXPECT_DOUBLE_EQ(take_of(e).boost_db, 0);
  EXPECT_TRUE(take_of(e).is_disabled);
}

// A chip matches a boost strictly less than 0.5 dB from its value; 5.5 lies halfway and
// matches none, so a click on "+6 dB" sets it.
TEST(VoiceOverInspector, BoostMatchesOnlyWithinHalfADecibel) {
  const struct {
    double boost;
    std::optional<std::size_t> option;
  } cases[] = {{5.6, 1}, {5.5, std::nullopt}, {6.5, std::nullopt}, {0.49, 0}, {0.5, std::nullopt}, {9, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boost);
    EXPECT_EQ(sidebar::boost_option_near(c.boost), c.option);
  }
  for (const double boost : {5.5, 5.6}) {
    SCOPED_TRACE(boost);
    Opened o = open_with_take("vo-inspector-boost", boost);
    ASSERT_TRUE(o.editor);
    EditorFrames f(o, {1280, 1000});
    f.frame();
    f.click("inspector +6 dB");
    const bool matched = boost == 5.6;
    EXPECT_DOUBLE_EQ(take_of(*o).boost_db, matched ? 5.6 : 6.0);
    EXPECT_EQ(o->document.history.undo_steps().size(), matched ? 0u : 1u);
  }
}

TEST(VoiceOverInspector, TakeButtonsSplitMoveAndDelete) {
  Opened o = open_with_take("vo-inspector-buttons");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  EditorFrames f(o, {1280, 1000});
  e.playhead = 100;  // before the take: no split
  f.frame();
  f.click("inspector Split at playhead");
  EXPECT_EQ(e.project().scenes.front().voice_overs.size(), 1u);
  EXPECT_TRUE(e.document.history.undo_steps().empty());

  e.playhead = 1800;  // recording time 1800, inside the second slice
  f.frame();
  f.click("inspector Move to playhead");
  EXPECT_DOUBLE_EQ(take_of(e).source_start_ms, 1800);
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  e.playhead = 2600;  // on the moved take, 0.8 s in
  f.frame();
  f.click("inspector Split at playhead");
  ASSERT_EQ(e.project().scenes.front().voice_overs.size(), 2u);
  EXPECT_EQ(e.status->text, "Split voice-over");

  f.frame();
  ASSERT_TRUE(e.document.selection.voice_over());
  const std::string right = *e.document.selection.voice_over();
  f.click("inspector Delete");
  ASSERT_EQ(e.project().scenes.front().voice_overs.size(), 1u);
  EXPECT_NE(take_of(e).id, right);
  EXPECT_FALSE(e.document.selection.voice_over());
}

// A take whose file is gone from the package's voiceovers folder names the file on its page, as
// long as the file is missing; once it is back and the takes are loaded again, the page says
// nothing of it.
TEST(VoiceOverInspector, ATakeWhoseFileIsMissingNamesTheFile) {
  Opened o = open_with_take("vo-inspector-missing");  // the fixture package holds no take.wav
  ASSERT_TRUE(o.editor);
  ui::RecordingPainter rec;
  ViewFrames f(*o, SidebarSection::Cursor);
  f.draw = [&](ui::Context& ctx) {
    const widgets::PaintInto into(rec);
    sidebar::voice_over_inspector(ctx, o->view());
  };
  const std::string note = "The file take.wav is missing from the project's voiceovers folder.";
  const auto noted = [&] {
    rec.shapes.clear();
    f.frame();
    const auto texts = rec.all<ui::shape::Text>();
    return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == note; });
  };
  EXPECT_TRUE(noted());
  EXPECT_TRUE(noted()) << "the note stays";
  std::filesystem::create_directories(o->project_dir / "voiceovers");
  std::filesystem::copy_file(vl_session::testing::media().tone, o->project_dir / "voiceovers" / "take.wav");
  o->playback.load_project(o->session);
  EXPECT_FALSE(noted());
}

TEST(VoiceOverInspector, ASelectionNamingNoTakeIsClearedAndDrawsNothing) {
  Opened o = open_with_take("vo-inspector-gone");
  ASSERT_TRUE(o.editor);
  o->document.selection.item = selected::VoiceOver{"gone"};
  EditorFrames f(o, {1280, 1000});
  f.frame();
  EXPECT_FALSE(o->document.selection.voice_over());
  EXPECT_FALSE(f.has("inspector Volume"));
  EXPECT_TRUE(o->document.history.undo_steps().empty());
}

}  // namespace
}  // namespace vorelle::editor
