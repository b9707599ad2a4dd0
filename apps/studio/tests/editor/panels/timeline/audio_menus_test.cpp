// The audio block's menus as data: the voice-over's, the music part's, the detached clip's and
// the rows' own, and the layer moves they share; each chosen entry run on a fixture editor.
#include "app/editor/audio_menus.h"
#include "app/editor/editor.h"
#include "support/audio_items.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::timeline {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;
using testing::audio_clip;
using testing::music;
using testing::voice_over;
using vl_project::Project;

class AudioMenus : public ::testing::Test {
 protected:
  // Runs after the test body has returned and its editor is destroyed, also when an ASSERT left
  // the body early.
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

// The result points into the given menu, so that menu must outlive it. A menu built inside the
// call lasts only to the end of the full expression; tests that keep an entry or its rows hold the
// menu in a variable.
const editor::MenuEntry& entry(const editor::Menu& m, const std::string& label) {
  const editor::MenuEntry* e = editor::find_entry(m.entries, label);
  if (!e) {
    ADD_FAILURE() << "no entry " << label;
    // Static, so the returned reference stays valid; the failure is already recorded and the test
    // can run on with a blank entry.
    static const editor::MenuEntry none;
    return none;
  }
  return *e;
}

// No status and an empty one read the same here, so tests for the absence of a status look at the
// optional itself.
std::string status(const editor::Editor& ed) { return ed.status ? ed.status->text : ""; }

// An empty optional means the scene holds no detached clips at all, which is how the tests
// recognise audio that is linked to the video again. Each call reads the project afresh.
std::optional<std::vector<vl_project::AudioClip>> clips_of(const editor::Editor& ed) {
  return vl_project::tracks::read_audio_clips(ed.project().scenes.front());
}

TEST_F(AudioMenus, VoiceOverSplitsMutesAndMovesToThePlayhead) {
  // The slice plays at twice its speed: 0..10000 of the recording in 5000 ms.
  auto ed = open_fixture("audio-menus-voice", [](Project& p) {
    // Only the start is mapped through the slice: source 2000 lands at 1000 on the timeline, while
    // the take's length of 1000 ms is not halved.
    slices_of(p, {{0, 10000}}, 0.5);
    p.scenes.front().voice_overs = {voice_over("v", 2000, 1000)};  // on the timeline 1000..2000
  });
  ASSERT_TRUE(ed.editor);
  // The playhead counts as on the take from its start up to, but not including, its end: 2000
  // disables the split and 1000 allows it. The menu's last argument, the time it was opened at,
  // plays no part in this entry.
  ed->playhead = 2000;
  EXPECT_FALSE(entry(editor::voice_over_menu(ed->view(), "v", 0), "Split at playhead").enabled);
  ed->playhead = 1000;
  EXPECT_TRUE(entry(editor::voice_over_menu(ed->view(), "v", 0), "Split at playhead").enabled);
  EXPECT_EQ(entry(editor::voice_over_menu(ed->view(), "v", 0), "Split at playhead").hover, "S");
  // An id that names no take gives a menu without entries, not an error.
  EXPECT_TRUE(editor::voice_over_menu(ed->view(), "gone", 0).entries.empty());

  // "Split here" cuts where the menu opened.
  editor::choose(entry(editor::voice_over_menu(ed->view(), "v", 1500), "Split here"), ed->view());
  EXPECT_EQ(status(*ed), "Split voice-over");
  ASSERT_EQ(ed->project().scenes.front().voice_overs.size(), 2u);
  // Brings back the single whole take, which the steps below address as the first one.
  ed->undo();

  // The split's message would otherwise still be there and hide that muting reports nothing.
  ed->status.reset();
  editor::choose(entry(editor::voice_over_menu(ed->view(), "v", 0), "Mute voice-over"), ed->view());
  EXPECT_TRUE(ed->project().scenes.front().voice_overs[0].is_disabled);
  EXPECT_FALSE(ed->status);
  EXPECT_TRUE(editor::find_entry(editor::voice_over_menu(ed->view(), "v", 0).entries, "Unmute voice-over"));
  ed->undo();
  EXPECT_FALSE(ed->project().scenes.front().voice_overs[0].is_disabled);

  ed->playhead = 3000;  // source 6000
  editor::choose(entry(editor::voice_over_menu(ed->view(), "v", 0), "Move to playhead"), ed->view());
  // The take stores its place in recording time, so the playhead is converted: 3000 ms on the
  // timeline at double speed is 6000 ms of the recording.
  EXPECT_EQ(ed->project().scenes.front().voice_overs[0].source_start_ms, 6000);

  editor::choose(entry(editor::voice_over_menu(ed->view(), "v", 0), "Delete voice-over"), ed->view());
  EXPECT_TRUE(ed->project().scenes.front().voice_overs.empty());
  EXPECT_EQ(status(*ed), "Removed voice-over");
}

TEST_F(AudioMenus, MusicFadesMuteAndDeletion) {
  auto ed = open_fixture("audio-menus-music", [](Project& p) {
    slices_of(p, {{0, 10000}});
    // Only the file name is set and no parts are written, so the menu has to work from a part
    // derived from the settings, which goes by the id "music".
    p.config.audio.background_audio_file_name = "music.m4a";
  });
  ASSERT_TRUE(ed.editor);
  // The derived part: fades of 1000 ms.
  const editor::Menu derived = editor::music_menu(ed->view(), "music", 0);
  for (const char* fade : {"Fade in", "Fade out"}) {
    SCOPED_TRACE(fade);
    const auto& rows = entry(derived, fade).rows;
    const auto marked = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.checked; });
    ASSERT_NE(marked, rows.end());
    EXPECT_EQ(marked->label, "1 s");
  }
  EXPECT_TRUE(editor::find_entry(derived.entries, "Edges that touch another music clip do not fade."));
  // The end of the timeline is no longer inside the part, so there is nothing to cut.
  ed->playhead = 10000;
  EXPECT_FALSE(entry(editor::music_menu(ed->view(), "music", 0), "Split at playhead").enabled);

  editor::choose(entry(editor::music_menu(ed->view(), "music", 4000), "Split here"), ed->view());
  ASSERT_EQ(status(*ed), "Split music");
  // The split leaves the right-hand part selected and the left one keeps the id "music"; the steps
  // below rely on both.
  const std::string right = *ed->document.selection.music();
  ed->status.reset();
  editor::choose(entry(editor::music_menu(ed->view(), "music", 0), "Mute music"), ed->view());
  // Muting from one part's menu sets the flag for the whole background music, which is why the
  // other part's menu offers to unmute.
  EXPECT_TRUE(ed->project().config.audio.mute_background_audio);
  EXPECT_FALSE(ed->status);
  EXPECT_TRUE(editor::find_entry(editor::music_menu(ed->view(), right, 0).entries, "Unmute music"));
  const auto parts = vl_project::tracks::read_music_clips(ed->project().scenes.front());
  ASSERT_TRUE(parts);
  for (const auto& p : *parts) EXPECT_FALSE(p.muted);  // the parts' own flags stay
  ed->undo();
  EXPECT_FALSE(ed->project().config.audio.mute_background_audio);

  // A missing part: no fades.
  EXPECT_FALSE(editor::find_entry(editor::music_menu(ed->view(), "gone", 0).entries, "Fade in"));

  editor::choose(entry(editor::music_menu(ed->view(), right, 0), "Delete this part"), ed->view());
  EXPECT_EQ(status(*ed), "Removed music clip");
  // With the other part gone this is the last one, so deleting it removes the background music
  // itself, file name included, and reports a different message.
  editor::choose(entry(editor::music_menu(ed->view(), "music", 0), "Delete this part"), ed->view());
  EXPECT_EQ(status(*ed), "Removed background music");
  EXPECT_FALSE(ed->project().config.audio.background_audio_file_name);
}

TEST_F(AudioMenus, AudioClipMenuActsOnTheClip) {
  auto ed = open_fixture("audio-menus-clip", [](Project& p) {
    slices_of(p, {{0, 10000}});
    // Muted from the start, so the volume change below can show that it leaves the flag alone.
    auto muted = audio_clip("m", 0, 3000);
    muted.muted = true;
    vl_project::tracks::write_audio_clips(p.scenes.front(),
                                          std::vector{muted, audio_clip("twin", 4000, 1000), audio_clip("twin", 6000, 1000)});
  });
  ASSERT_TRUE(ed.editor);
  const editor::Menu m = editor::audio_clip_menu(ed->view(), "m", 1500);
  EXPECT_EQ(editor::labels(m.entries), (std::vector<std::string>{"Split audio here", "Split here to new layer",
                                                          "Move to layer below", "Move to layer above", "-",
                                                          "Speed (1\u00D7)", "Unmute", "Volume", "Delete audio clip",
                                                          "-", "Relink audio to video"}));
  // The clip lies on the top layer, so there is no layer above to move to, and the disabled entry
  // carries no hover text.
  EXPECT_FALSE(entry(m, "Move to layer above").enabled);
  EXPECT_TRUE(entry(m, "Move to layer above").hover.empty());
  EXPECT_TRUE(editor::audio_clip_menu(ed->view(), "gone", 0).entries.empty());

  // 150 % keeps the clip muted; its row carries the mark afterwards.
  const auto& volume = entry(m, "Volume").rows;
  // The rows are addressed by position below, so their number is checked first.
  ASSERT_EQ(volume.size(), 7u);
  EXPECT_TRUE(volume[4].checked);  // 100%
  editor::choose(volume[5], ed->view());
  EXPECT_EQ(clips_of(*ed)->front().volume, 1.5);
  EXPECT_TRUE(clips_of(*ed)->front().muted);
  // A menu is a snapshot of the project when it was built; the new mark shows only in one built
  // after the edit.
  EXPECT_TRUE(entry(editor::audio_clip_menu(ed->view(), "m", 0), "Volume").rows[5].checked);

  editor::choose(entry(editor::audio_clip_menu(ed->view(), "m", 0), "Unmute"), ed->view());
  EXPECT_FALSE(clips_of(*ed)->front().muted);
  // One step for the volume and one for the unmute.
  EXPECT_EQ(ed->document.history.undo_steps().size(), 2u);

  ed->document.selection.item = editor::selected::AudioClip{"twin"};
  editor::choose(entry(editor::audio_clip_menu(ed->view(), "twin", 0), "Delete audio clip"), ed->view());
  // Two clips share the id "twin" and deletion goes by id, so both go and one of three clips is
  // left. The selection that named them is cleared too.
  EXPECT_EQ(clips_of(*ed)->size(), 1u);
  EXPECT_FALSE(ed->document.selection.audio_clip());

  editor::choose(entry(editor::audio_clip_menu(ed->view(), "m", 0), "Relink audio to video"), ed->view());
  EXPECT_FALSE(clips_of(*ed));
  // Relinking dropped the whole clip list; a single undo restores it with the one clip that was
  // left.
  ed->undo();
  ASSERT_TRUE(clips_of(*ed));
  EXPECT_EQ(clips_of(*ed)->size(), 1u);
}

TEST_F(AudioMenus, RowMenuDetachesOnlyWithRecordedAudio) {
  auto ed = open_fixture("audio-menus-rows", [](Project& p) { slices_of(p, {{0, 4000}, {5000, 9000}}); });
  ASSERT_TRUE(ed.editor);
  // Without recorded audio files there is nothing to detach, so the entry is left out rather than
  // disabled.
  EXPECT_EQ(editor::labels(editor::audio_row_menu(ed->view()).entries), (std::vector<std::string>{"Record voice-over at playhead\u2026"}));
  // The files are set on the session directly, not through an edit, so they add no undo step to
  // the count below.
  ed->session.media.microphone_files = {vl_session::testing::media().tone};
  ed->session.media.system_audio_files = {vl_session::testing::media().tone};
  editor::choose(entry(editor::audio_row_menu(ed->view()), "Detach audio from video"), ed->view());
  EXPECT_EQ(status(*ed), "Audio detached \u2014 split, move and trim it independently");
  ASSERT_TRUE(clips_of(*ed));
  // Two slices times two recorded files, microphone and system audio, make four clips, all added
  // in one undo step.
  EXPECT_EQ(clips_of(*ed)->size(), 4u);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  // Selecting a clip first lets the test see that relinking also clears a selection whose clip is
  // gone.
  ed->document.selection.item = editor::selected::AudioClip{clips_of(*ed)->front().id};
  editor::choose(entry(editor::audio_row_menu(ed->view()), "Relink audio to video"), ed->view());
  EXPECT_FALSE(clips_of(*ed));
  EXPECT_FALSE(ed->document.selection.audio_clip());
  editor::choose(entry(editor::audio_row_menu(ed->view()), "Record voice-over at playhead\u2026"), ed->view());
  EXPECT_TRUE(ed->voice_over_panel_open);
}

TEST_F(AudioMenus, LayerMovesReportTheNewLayerOrNoRoomAndLeaveAnUndoEntry) {
  auto ed = open_fixture("audio-menus-layers", [](Project& p) {
    slices_of(p, {{0, 10000}});
    // At normal speed source and timeline times agree: layer 0 holds 0..2000, layer 1 holds
    // 5000..7000, layer 2 holds 500..1500 and 5500..6500. So "low" has a free place above it,
    // while "low2" would overlap "mid".
    p.scenes.front().voice_overs = {voice_over("top", 0, 2000, 0), voice_over("mid", 5000, 2000, 1),
                                    voice_over("low", 500, 1000, 2), voice_over("low2", 5500, 1000, 2)};
  });
  ASSERT_TRUE(ed.editor);
  EXPECT_FALSE(entry(editor::voice_over_menu(ed->view(), "top", 0), "Move to layer above").enabled);
  EXPECT_TRUE(entry(editor::voice_over_menu(ed->view(), "top", 0), "Move to layer below").enabled);
  EXPECT_EQ(entry(editor::voice_over_menu(ed->view(), "top", 0), "Move to layer below").hover, "Alt+\u2193");

  // Row 1 is free at 500..1500: "low" goes up one.
  editor::choose(entry(editor::voice_over_menu(ed->view(), "low", 0), "Move to layer above"), ed->view());
  // The message counts layers from 1, the project from 0: layer 2 here is the stored layer 1.
  EXPECT_EQ(status(*ed), "Moved to layer 2");
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  // Where the row is taken the item goes to the nearest free time on it.
  editor::choose(entry(editor::voice_over_menu(ed->view(), "low2", 0), "Move to layer above"), ed->view());
  EXPECT_EQ(status(*ed), "Moved to layer 2");
  // The take cannot keep 5500..6500 beside "mid" on this row; only its layer is checked, not the
  // time it was given.
  EXPECT_EQ(ed->project().scenes.front().voice_overs[3].layer, 1u);
  // A key that names no item: above is disabled, below reports no room; a step either way.
  const auto gone = editor::layer_move_entries(ed->view(), {vl_engine::lanes::LaneKind::VoiceOver, "gone"});
  EXPECT_FALSE(gone[0].enabled);
  editor::choose(gone[1], ed->view());
  EXPECT_EQ(status(*ed), "No room on the layer below");
  // Two moves that worked and the one that found no room make three steps.
  EXPECT_EQ(ed->document.history.undo_steps().size(), 3u);
}

}  // namespace
}  // namespace vorelle::timeline
