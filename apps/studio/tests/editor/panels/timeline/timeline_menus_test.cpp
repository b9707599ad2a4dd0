// The clip menu and the value lists of timeline items, run as data on fixture editors: which
// entries show and can act, and what choosing one does to the project, the undo stack, the
// selection, the playhead and the status line.
#include "app/editor/item_sub_menus.h"
#include "app/editor/panels/timeline/clip_menu.h"
#include "app/editor/panels/timeline/context_menus.h"
#include "support/editor_fixture.h"
#include "support/timeline_frames.h"
#include "ui/context.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"

#include <gtest/gtest.h>

namespace vorelle::timeline {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;
using vl_project::Project;

// Shared base of the two suites below, there for the GPU release after each test.
class MenuTest : public ::testing::Test {
 protected:
  // Runs once the test body has returned, so the fixture editor, a local of the body, is already
  // destroyed when the GPU is released.
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};
class ClipMenu : public MenuTest {};
class ItemSubMenus : public MenuTest {};

// Looks an entry up by its exact label and returns a reference into `entries`, so the menu must
// outlive the result. A menu built inside the call lives to the end of that full expression, which
// is enough for a choose() around it; to hold an entry longer, keep the menu in a variable first.
const editor::MenuEntry& timeline_entry(const std::vector<editor::MenuEntry>& entries, const std::string& label) {
  const editor::MenuEntry* e = editor::find_entry(entries, label);
  if (!e) {
    // Records the failure without stopping the test, as a function that returns a value cannot use
    // ASSERT; the caller goes on with a blank entry.
    ADD_FAILURE() << "no entry " << label;
    // Static, so the reference stays valid after the return.
    static const editor::MenuEntry none;
    return none;
  }
  return *e;
}

// A title card slice. Its source start and end are the same moment, so it takes up no recording
// time between the clips around it.
vl_project::Slice card(const char* id, double at) {
  vl_project::Slice s;
  s.id = id;
  s.source_start_ms = s.source_end_ms = at;
  s.card = vl_project::Card{1000, std::nullopt};
  return s;
}

// Gives the session one microphone and one system audio file, which is what makes the menu offer
// detaching. It changes the session and not the project, so it is called on the open editor rather
// than in the fixture's project callback.
void with_recorded_audio(editor::Editor& ed) {
  ed.session.media.microphone_files = {vl_session::testing::media().tone};
  ed.session.media.system_audio_files = {vl_session::testing::media().tone};
}

// An editor without a status reads as "", so comparing with "" checks that nothing was announced.
std::string timeline_status(const editor::Editor& ed) { return ed.status ? ed.status->text : ""; }

TEST_F(ClipMenu, EntriesInOrderAndTheirEnablement) {
  auto ed = open_fixture("clip-menu-enablement", [](Project& p) {
    // A clip, one that meets it within 1 ms, a title card, a clip 1 ms away from nothing.
    slices_of(p, {{100, 1000}, {1000.5, 2000}});
    // The slices end up as index 0 (100 to 1000), 1 (1000.5 to 2000), 2 (the card) and 3 (2000 to
    // 3000); the cases below name them by these indices.
    p.scenes.front().slices.push_back(card("c", 2000));
    p.scenes.front().slices.push_back(vl_project::Slice{});
    auto& last = p.scenes.front().slices.back();
    last.id = "s3";
    last.source_start_ms = 2000;
    last.source_end_ms = 3000;
  });
  ASSERT_TRUE(ed.editor);
  // The last argument is the timeline time the menu was opened at, which "Split here" uses.
  const editor::Menu first = clip_menu(ed->view(), 0, 50);
  EXPECT_EQ(first.min_width, 160);
  // No recorded audio: neither detach nor relink, nor their separator.
  EXPECT_EQ(editor::labels(first.entries),
            (std::vector<std::string>{"Add title card before", "Add title card after", "-", "Split here", "Fade in",
                                      "Delete", "Speed (1\u00D7)", "Hide cursor", "Disable smooth cursor", "-",
                                      "Merge with next", "Reset trim"}));
  // What the entries of the clip at `index` should allow. "Delete" is expected to be enabled in
  // each case, so it has no field.
  struct Case {
    std::size_t index;
    bool merge, reset;
  };
  // 0: meets the next within 1 ms, starts 100 ms after the recording's start; 1: followed by a
  // card; 3: the last, ending before the 4 s recording does.
  for (const Case c : {Case{0, true, true}, Case{1, false, false}, Case{3, false, true}}) {
    SCOPED_TRACE(c.index);
    const editor::Menu m = clip_menu(ed->view(), c.index, 0);
    EXPECT_TRUE(timeline_entry(m.entries, "Delete").enabled);
    EXPECT_EQ(timeline_entry(m.entries, "Merge with next").enabled, c.merge);
    // Clip 1 could gain only the half millisecond between 1000 and 1000.5, and that does not
    // enable the entry.
    EXPECT_EQ(timeline_entry(m.entries, "Reset trim").enabled, c.reset);
    // The first clip has "Fade in" where the later ones have "Transition".
    EXPECT_EQ(editor::find_entry(m.entries, "Transition") != nullptr, c.index != 0);
  }
  // The first clip, 100 to 1000, may grow back to 0 and forward to 1000.5, where the next one
  // starts. The last, 2000 to 3000, keeps its start and may grow to the recording's length of
  // 4000.
  EXPECT_EQ(reset_trim_range(ed->project().scenes.front().slices, 0, 4000), (std::pair<double, double>{0, 1000.5}));
  EXPECT_EQ(reset_trim_range(ed->project().scenes.front().slices, 3, 4000), (std::pair<double, double>{2000, 4000}));

  // A title card has only its transition and its removal.
  EXPECT_EQ(editor::labels(clip_menu(ed->view(), 2, 0).entries), (std::vector<std::string>{"Transition", "-", "Delete title card"}));
  // Index 4 is one past the last slice: the menu is empty, and nothing is read out of range.
  EXPECT_TRUE(clip_menu(ed->view(), 4, 0).entries.empty());

  // One video clip among title cards cannot be deleted.
  auto& slices = ed->project().scenes.front().slices;
  // Removing index 1 and then the last slice leaves the first clip and the card.
  slices.erase(slices.begin() + 1);
  slices.pop_back();
  EXPECT_FALSE(timeline_entry(clip_menu(ed->view(), 0, 0).entries, "Delete").enabled);
  // Merge under 1 ms only: 1 ms apart is too far.
  slices_of(ed->project(), {{0, 1000}, {1001, 2000}});
  // The gap is 1001 - 1000 = 1 ms, where the 0.5 ms gap above still allowed merging.
  EXPECT_FALSE(timeline_entry(clip_menu(ed->view(), 0, 0).entries, "Merge with next").enabled);
}

TEST_F(ClipMenu, DetachAndRelinkRecordedAudio) {
  auto ed = open_fixture("clip-menu-detach",
                         [](Project& p) { slices_of(p, {{0, 1000}, {1000, 2000}, {2500, 3500}}); });
  ASSERT_TRUE(ed.editor);
  with_recorded_audio(*ed);
  // Kept in a variable because `detach` refers into its entries.
  const editor::Menu before = clip_menu(ed->view(), 1, 0);
  const editor::MenuEntry& detach = timeline_entry(before.entries, "Detach audio");
  EXPECT_FALSE(detach.hover.empty());
  // Chosen on the middle clip, yet it detaches the audio of the whole scene.
  ASSERT_TRUE(editor::choose(detach, ed->view()));
  auto clips = vl_project::tracks::read_audio_clips(ed->project().scenes.front());
  ASSERT_TRUE(clips);
  // Three clips times two recorded files.
  ASSERT_EQ(clips->size(), 6u);
  // The list runs clip by clip, microphone before system audio: 0 and 1 belong to the first clip,
  // 2 and 3 to the second, 4 and 5 to the third. Index 4 therefore starts at 2000, the third
  // clip's place on the timeline, and not at its recording time of 2500.
  EXPECT_EQ((*clips)[1].track, vl_project::AudioClipTrack::SystemAudio);
  EXPECT_EQ((*clips)[4].output_start_ms, 2000);
  EXPECT_EQ(timeline_status(*ed), "Audio detached: edit it on its own track");
  // All six audio clips arrive in a single undo step.
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);

  // Selects one of the clips that relinking is about to remove, so that the selection has to be
  // cleared with it.
  ed->document.selection.item = editor::selected::AudioClip{(*clips)[0].id};
  // A marker text: finding it again after the relink shows that relinking sets no status.
  ed->set_status("before");
  const editor::Menu after = clip_menu(ed->view(), 1, 0);
  EXPECT_EQ(editor::find_entry(after.entries, "Detach audio"), nullptr);
  ASSERT_TRUE(editor::choose(timeline_entry(after.entries, "Relink audio to video"), ed->view()));
  // The list itself is gone rather than stored empty, which is the state before detaching.
  EXPECT_FALSE(vl_project::tracks::read_audio_clips(ed->project().scenes.front()));
  EXPECT_FALSE(ed->document.selection.audio_clip());
  EXPECT_EQ(timeline_status(*ed), "before");
  // One undo brings back all six clips, so relinking is a single step too.
  ed->undo();
  EXPECT_EQ(vl_project::tracks::read_audio_clips(ed->project().scenes.front())->size(), 6u);
}

TEST_F(ClipMenu, SpeedLabelAndTheMarkedRow) {
  // The time scale is the inverse of the speed: 0.5 is shown as 2×.
  auto ed = open_fixture("clip-menu-speed", [](Project& p) { slices_of(p, {{0, 2000}}, 0.5); });
  ASSERT_TRUE(ed.editor);
  const editor::Menu m = clip_menu(ed->view(), 0, 0);
  const editor::MenuEntry& speed = timeline_entry(m.entries, "Speed (2\u00D7)");
  EXPECT_EQ(speed.kind, editor::EntryKind::SubMenu);
  EXPECT_EQ(editor::labels(speed.rows).size(), std::size(editor::kSpeedRows));
  EXPECT_TRUE(timeline_entry(speed.rows, "2\u00D7").checked);
  ASSERT_TRUE(editor::choose(timeline_entry(speed.rows, "1.8\u00D7"), ed->view()));
  // Compared exactly, since the stored value is the plain double quotient 1 / 1.8.
  EXPECT_EQ(ed->project().scenes.front().slices[0].time_scale, 1 / 1.8);
  const editor::Menu again = clip_menu(ed->view(), 0, 0);
  // Inverting the stored 1 / 1.8 gives 1.7999999999999998 in doubles, and the label shows it
  // unrounded. The 1.8× row is still marked, so rows must not be matched by exact equality.
  const editor::MenuEntry& shown = timeline_entry(again.entries, "Speed (1.7999999999999998\u00D7)");
  EXPECT_TRUE(timeline_entry(shown.rows, "1.8\u00D7").checked);
  EXPECT_FALSE(timeline_entry(shown.rows, "2\u00D7").checked);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  // A change of clip speed announces nothing.
  EXPECT_EQ(timeline_status(*ed), "");
}

TEST_F(ClipMenu, DoublingTheSpeedKeepsTheRecordingMomentUnderThePlayhead) {
  auto ed = open_fixture("clip-menu-speed-playhead", [](Project& p) { slices_of(p, {{10000, 20000}}); });
  ASSERT_TRUE(ed.editor);
  ed->playhead = 4000;  // recording time 14 000
  // Built directly for clip 0 at speed 1. Both choices below use these same rows, which go on
  // marking 1× whatever the project does.
  const auto rows = editor::clip_speed_menu(1, 0);
  // choose() returns true even though the row changes nothing, so the undo stack is what tells the
  // difference.
  ASSERT_TRUE(editor::choose(timeline_entry(rows, "1\u00D7"), ed->view()));  // the marked row: nothing
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
  ASSERT_TRUE(editor::choose(timeline_entry(rows, "2\u00D7"), ed->view()));
  // 10 000 ms of recording at double speed take 5000 ms.
  EXPECT_EQ(ed->timeline_end(), 5000);
  // Recording time 14 000 lies 4000 ms into the clip, and 4000 / 2 = 2000 on the new timeline.
  // Left at 4000, the playhead would show recording time 18 000.
  EXPECT_EQ(ed->playhead, 2000);
  // The position shared with playback has to move along with the editor's own playhead.
  EXPECT_EQ(ed->playback.shared()->position_ms, 2000);
}

TEST_F(ClipMenu, SplitAtAnEdgeMakesNoUndoEntry) {
  auto ed = open_fixture("clip-menu-split", [](Project& p) { slices_of(p, {{0, 2000}}); });
  ASSERT_TRUE(ed.editor);
  // 1999.5 is half a millisecond before the clip's end. The entry can still be chosen; the refusal
  // is told by the status line.
  ASSERT_TRUE(editor::choose(timeline_entry(clip_menu(ed->view(), 0, 1999.5).entries, "Split here"), ed->view()));
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
  EXPECT_EQ(ed->project().scenes.front().slices.size(), 1u);
  EXPECT_EQ(timeline_status(*ed), "Too close to the clip edge to split");
  ASSERT_TRUE(editor::choose(timeline_entry(clip_menu(ed->view(), 0, 800).entries, "Split here"), ed->view()));
  EXPECT_EQ(ed->project().scenes.front().slices.size(), 2u);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  EXPECT_EQ(timeline_status(*ed), "Split");

  // A check box is one step without a status; Delete clears the clip selection.
  ed->set_status("kept");
  ASSERT_TRUE(editor::choose(timeline_entry(clip_menu(ed->view(), 0, 0).entries, "Hide cursor"), ed->view()));
  EXPECT_TRUE(ed->project().scenes.front().slices[0].hide_cursor);
  // The menu is built again because its entries are a snapshot of the project at the time of the
  // call.
  EXPECT_TRUE(timeline_entry(clip_menu(ed->view(), 0, 0).entries, "Hide cursor").checked);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 2u);
  EXPECT_EQ(timeline_status(*ed), "kept");
  // Selects the second half left by the split, the clip that is deleted next.
  ed->document.selection.item = editor::selected::Clip{1};
  ASSERT_TRUE(editor::choose(timeline_entry(clip_menu(ed->view(), 1, 0).entries, "Delete"), ed->view()));
  EXPECT_FALSE(ed->document.selection.clip());
  EXPECT_EQ(timeline_status(*ed), "Deleted clip");
}

TEST_F(ClipMenu, TransitionRowsSetOrRemoveTheLeadIn) {
  auto ed = open_fixture("clip-menu-transition", [](Project& p) {
    slices_of(p, {{0, 1000}, {1000, 2000}});
    // A transition is stored on the clip it leads into, here the second. The odd length of 1200 ms
    // shows below whether it survives a change of kind.
    p.scenes.front().slices[1].transition = vl_project::Transition{"blur", 1200};
  });
  ASSERT_TRUE(ed.editor);
  // Both menus stay in variables because `start` and `cut` refer into their entries.
  const editor::Menu first = clip_menu(ed->view(), 0, 0), second = clip_menu(ed->view(), 1, 0);
  const editor::MenuEntry& start = timeline_entry(first.entries, "Fade in");
  EXPECT_EQ(editor::labels(start.rows), (std::vector<std::string>{"None", "From black"}));
  EXPECT_TRUE(start.rows[0].checked);
  const editor::MenuEntry& cut = timeline_entry(second.entries, "Transition");
  EXPECT_EQ(editor::labels(cut.rows), (std::vector<std::string>{"Cut", "Crossfade", "Dip to black", "Blur"}));
  EXPECT_TRUE(timeline_entry(cut.rows, "Blur").checked);
  ASSERT_TRUE(editor::choose(timeline_entry(cut.rows, "Crossfade"), ed->view()));
  // The new kind comes with its own 500 ms; the blur's 1200 ms are not carried over.
  EXPECT_EQ(ed->project().scenes.front().slices[1].transition, (vl_project::Transition{"crossfade", 500}));
  ASSERT_TRUE(editor::choose(timeline_entry(timeline_entry(clip_menu(ed->view(), 1, 0).entries, "Transition").rows, "Cut"), ed->view()));
  // "Cut" clears the field instead of storing a transition of that name.
  EXPECT_FALSE(ed->project().scenes.front().slices[1].transition);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 2u);
}

// The drawn menu: a right-click on a clip opens it at the pointer, a click on a row carries the
// row out and closes it, and a click outside closes it without acting.
TEST_F(ClipMenu, TheDrawnMenuActsOnAClickedRowAndClosesOnAClickOutside) {
  testing::TimelineFrames f("clip-menu-drawn", [](Project& p) {
    slices_of(p, {{0, 1500}, {1500, 3000}});
    p.scenes.front().zooms.clear();
    p.scenes.front().masks.clear();
  }, {800, 600});  // room for the menu below the pointer
  ASSERT_TRUE(f.ed.editor);
  // 2000 ms lies in the second clip, 1500 to 3000, and y = 88 is in the clip lane.
  const ui::Vec2 at{f.x(2000), 88};
  f.click(at, 1);
  f.frames.frame();
  ASSERT_TRUE(f.frames.context().context_menu().target());
  // The right-click also selects the clip it opens the menu for.
  EXPECT_EQ(f.ed->document.selection.clip(), 1u);
  f.click({at.x + 200, 10});  // outside: closes, nothing done
  f.frames.frame();
  EXPECT_FALSE(f.frames.context().context_menu().target());
  EXPECT_TRUE(f.ed->document.history.undo_steps().empty());

  f.click(at, 1);
  f.frames.frame();
  // The menu's top left corner is at the pointer, so this small offset lands in its first row.
  f.click({at.x + 30, at.y + 14});  // the first row: "Add title card before"
  f.frames.frame();
  EXPECT_FALSE(f.frames.context().context_menu().target());
  // The card takes index 1, in front of the clicked clip, which moves to index 2. The single undo
  // step also shows that the earlier click outside left none.
  ASSERT_EQ(f.ed->project().scenes.front().slices.size(), 3u);
  EXPECT_TRUE(f.ed->project().scenes.front().slices[1].card);
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);
}

// Menus opened near the timeline's lower or right edge stay inside the window.
TEST(ContextMenuPlace, AMenuThatWouldRunPastAnEdgeOpensTheOtherWay) {
  struct Case {
    ui::Vec2 pointer, size, expected;
  };
  const ui::Vec2 window{800, 600};
  // Downwards the menu flips: 500 + 300 passes 600, so it opens at 500 - 300 = 200. Where flipping
  // would start above the window, as in 250 - 400, it goes to 0. Sideways it is only pushed back:
  // 700 + 200 passes 800, so x becomes 800 - 200 = 600 and not 500.
  for (const Case c : {Case{{100, 100}, {200, 300}, {100, 100}},    // fits below
                       Case{{100, 500}, {200, 300}, {100, 200}},    // opens above
                       Case{{100, 300}, {200, 300}, {100, 300}},    // just fits below
                       Case{{100, 250}, {200, 400}, {100, 0}},      // fits neither: at the top
                       Case{{100, 300}, {200, 700}, {100, 0}},      // taller than the window
                       Case{{700, 100}, {200, 100}, {600, 100}},    // kept from the right edge
                       Case{{100, 100}, {0, 0}, {100, 100}}}) {     // not measured yet
    const ui::Vec2 at = menu_position(c.pointer, c.size, window);
    EXPECT_EQ(at.x, c.expected.x) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(at.y, c.expected.y) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST_F(ItemSubMenus, AFadeOfTheDefaultMusicPartStoresThePartList) {
  // A music file without a stored part list: the music then plays as one default part, addressed
  // by the id "music".
  auto ed = open_fixture("sub-menus-fade", [](Project& p) { p.config.audio.background_audio_file_name = "song.mp3"; });
  ASSERT_TRUE(ed.editor);
  // An unknown part id is accepted by choose() but changes nothing, so no undo step appears.
  ASSERT_TRUE(editor::choose(timeline_entry(editor::music_fade_menu(1000, "nobody", editor::Fade::Out), "2 s"), ed->view()));
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
  ASSERT_TRUE(editor::choose(timeline_entry(editor::music_fade_menu(1000, "music", editor::Fade::Out), "2 s"), ed->view()));
  const auto parts = vl_project::tracks::read_music_clips(ed->project().scenes.front());
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 1u);
  EXPECT_EQ((*parts)[0].id, "music");
  EXPECT_EQ((*parts)[0].fade_out_ms, 2000);
  // Only the fade out was chosen. The default part is written out whole, and its fade in of 1000
  // ms comes with it.
  EXPECT_EQ((*parts)[0].fade_in_ms, 1000);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);

  // Rows are marked within 1 ms.
  struct Mark {
    double fade;
    // The label of the one row expected to be checked, or null when no row should be.
    const char* marked;
  };
  // 999.5 is half a millisecond from 1 s and marks it; 1001 is a full millisecond away and marks
  // nothing; 0.4 still counts as off.
  for (const Mark m : {Mark{999.5, "1 s"}, Mark{1001, nullptr}, Mark{0.4, "Off"}}) {
    SCOPED_TRACE(m.fade);
    for (const editor::MenuEntry& row : editor::music_fade_menu(m.fade, "music", editor::Fade::In))
      EXPECT_EQ(row.checked, m.marked && row.label == m.marked) << row.label;
  }
}

TEST_F(ItemSubMenus, VolumesUnmuteAndAudioClipSpeedAlwaysApplies) {
  // The music starts muted and the voice-over disabled, so that choosing a volume has something to
  // switch back on.
  auto ed = open_fixture("sub-menus-volume", [](Project& p) {
    p.config.audio.background_audio_volume = 0.3;
    p.config.audio.mute_background_audio = true;
    vl_project::VoiceOver vo;
    vo.id = "v1";
    vo.is_disabled = true;
    p.scenes.front().voice_overs.push_back(vo);
    vl_project::AudioClip clip;
    clip.id = "a1";
    clip.source_end_ms = 1000;
    vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{clip});
  });
  ASSERT_TRUE(ed.editor);
  const auto music = editor::music_volume_menu(ed->project().config.audio.background_audio_volume);
  EXPECT_EQ(editor::labels(music), (std::vector<std::string>{"5%", "10%", "20%", "30%", "50%", "75%", "100%"}));
  EXPECT_TRUE(timeline_entry(music, "30%").checked);
  ASSERT_TRUE(editor::choose(timeline_entry(music, "75%"), ed->view()));
  EXPECT_EQ(ed->project().config.audio.background_audio_volume, 0.75);
  EXPECT_FALSE(ed->project().config.audio.mute_background_audio);

  const auto voice = editor::voice_over_volume_menu(1, "v1");
  EXPECT_EQ(editor::labels(voice), (std::vector<std::string>{"50%", "75%", "100%", "125%", "150%", "200%"}));
  // The menu was built for a volume of 1, so 100% keeps the level, and yet choosing it enables the
  // voice-over.
  ASSERT_TRUE(editor::choose(timeline_entry(voice, "100%"), ed->view()));
  EXPECT_FALSE(ed->project().scenes.front().voice_overs[0].is_disabled);
  ASSERT_TRUE(editor::choose(timeline_entry(editor::voice_over_volume_menu(1, "gone"), "50%"), ed->view()));  // still a step
  // The music volume, the voice-over volume and the choice for the missing id "gone" make one step
  // each.
  EXPECT_EQ(ed->document.history.undo_steps().size(), 3u);

  const auto speeds = editor::audio_clip_speed_menu(1, "a1");
  EXPECT_TRUE(timeline_entry(speeds, "1\u00D7").checked);
  // Unlike the marked row of the clip speed menu, the marked row here still makes an undo step and
  // sets the status.
  ASSERT_TRUE(editor::choose(timeline_entry(speeds, "1\u00D7"), ed->view()));
  EXPECT_EQ(ed->document.history.undo_steps().size(), 4u);
  EXPECT_EQ(timeline_status(*ed), "Audio clip speed 1\u00D7");
}

}  // namespace
}  // namespace vorelle::timeline
