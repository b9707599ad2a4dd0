/*
 * Drives editor actions the way the toolbar and keys would and checks the status text, the undo
 * steps and the resulting project. The first test is a table: one editor is shared by the rows,
 * and the loop below the table puts it back to a known state, runs the row's edit, setup and
 * action in that order, then undoes the action and compares with the project from before it. The
 * second test imports files through scripted dialogs, with a picture and a video made on the spot.
 * The small helpers at the top build or read the project data both need.
 */
#include "support/editor_fixture.h"

#include "app/editor/layer_edits.h"
#include "ui/dialogs.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_image/png_encode.h"
#include "vl_platform/child_process.h"
#include "vl_project/audio_clips.h"
#include "vl_project/media.h"
#include "vl_project/music_clips.h"
#include "vl_project/new_items.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using testing::open_fixture;
using testing::slices_of;
using vl_project::Project;
namespace fs = std::filesystem;

// The length is written as the source end and the source start keeps its default, so a clip given
// 0 and 3000 covers the first 3000 ms of its source.
vl_project::AudioClip audio_clip(std::string id, std::uint32_t layer, double start, double length) {
  vl_project::AudioClip c;
  c.id = std::move(id);
  c.layer = layer;
  c.output_start_ms = start;
  c.source_end_ms = length;
  return c;
}

// Music needs both the file name in the config and a clip in the scene; the row that deletes the
// only music clip checks that both are gone. The project must already have a scene.
void with_music(Project& p, double length) {
  p.config.audio.background_audio_file_name = "song.mp3";
  vl_project::MusicClip m;
  m.id = "m1";
  m.duration_ms = length;
  vl_project::tracks::write_music_clips(p.scenes.front(), std::vector{m});
}

// Flattens the first scene's tracks into one list, track by track and in clip order within a
// track. The clips are copies, so changing them does not touch the project.
std::vector<vl_project::Clip> layer_items(const Project& p) {
  std::vector<vl_project::Clip> out;
  for (const auto& t : vl_project::tracks::read_tracks(p.scenes.front()))
    for (const auto& c : t.clips) out.push_back(c);
  return out;
}

using ProjectEdit = std::function<void(Project&)>;
using EditorStep = std::function<void(Editor&)>;

// The fixture's timeline: three slices at quarter speed, starting at 0, 4000 and 8000 ms and
// ending at 12000.
TEST(EditorActions, EachActionChangesTheProjectSaysSoAndUndoesInOneStep) {
  // The last argument is the stretch: 1000 ms of recording fill 4000 ms of timeline. A timeline
  // position therefore maps to the slice's source start plus a quarter of the offset into the
  // slice.
  auto opened = open_fixture("actions", [](Project& p) { slices_of(p, {{0, 1000}, {1000, 2000}, {2000, 3000}}, 4); });
  ASSERT_TRUE(opened.editor);
  Editor& e = *opened;
  // Untouched copy that the loop clones for each row, so that a row's edits cannot leak into the
  // next one.
  const Project base = e.project().clone();

  const struct {
    const char* what;
    ProjectEdit edit;   // the project before the action
    EditorStep setup;   // the editor before the action
    EditorStep act;
    std::optional<std::string> status;  // none: no status
    // Steps expected after the action. With 1 the loop also undoes it and compares; with 0 the
    // project must already be unchanged. A step may be counted even where nothing in the project
    // differs, as with the mask id that matches no mask.
    std::size_t undos;
    // Runs after the action and before the undo, so it sees the changed project. An ASSERT that
    // fails inside it leaves only this function, not the test.
    std::function<void(const Editor&)> check;
  } rows[] = {
      {"title near the end", {}, [](Editor& x) { x.playhead = 11900; },
       [](Editor& x) { x.apply_tool(ToolKind::TitleOverVideo); },
       "Added a title: write it in the sidebar, drag it on the preview", 1,
       [](const Editor& x) {
         const auto items = layer_items(x.project());
         ASSERT_EQ(items.size(), 1u);
         // Only 100 ms remain after 11900, so the title is moved back to 11800 to get 200 ms
         // before the end at 12000.
         EXPECT_DOUBLE_EQ(items[0].output_start_ms, 11800);
         EXPECT_DOUBLE_EQ(items[0].output_length(), 200);
         ASSERT_TRUE(items[0].link);
         // 11800 is 3800 ms into the third slice, and a quarter of that is 950, which added to the
         // slice's source start of 2000 gives 2950.
         EXPECT_DOUBLE_EQ(items[0].link->source_ms, 2950);  // pinned to the recording under it
         EXPECT_EQ(x.document.selection.layer_item(), items[0].id);
       }},
      {"fade from black at the first cut", {}, [](Editor& x) { x.playhead = 2000; },
       [](Editor& x) { x.apply_tool(ToolKind::Transition); }, "The video now fades in from black", 1,
       [](const Editor& x) {
         const auto& s = x.project().scenes.front().slices[0];
         ASSERT_TRUE(s.transition);
         EXPECT_EQ(s.transition->kind, vl_project::TransitionKind::FadeBlack);
         EXPECT_EQ(s.transition->duration_ms, 500);
         EXPECT_EQ(x.document.selection.clip(), 0u);
         EXPECT_EQ(x.sidebar_section, SidebarSection::General);
       }},
      {"crossfade at the nearer cut", {}, [](Editor& x) { x.playhead = 2001; },
       [](Editor& x) { x.apply_tool(ToolKind::Transition); }, "Added a crossfade at the cut", 1,
       [](const Editor& x) {
         EXPECT_EQ(x.project().scenes.front().slices[1].transition->kind, vl_project::TransitionKind::Crossfade);
       }},
      {"a cut that has a transition",
       [](Project& p) { p.scenes.front().slices[1].transition = vl_project::Transition{"blur", 300}; },
       [](Editor& x) { x.playhead = 4100; }, [](Editor& x) { x.apply_tool(ToolKind::Transition); },
       "This cut has a transition: change it in the sidebar", 0,
       [](const Editor& x) { EXPECT_EQ(x.document.selection.clip(), 1u); }},
      {"automatic zooms replace hand-made ones",
       [](Project& p) {
         vl_project::Zoom z;
         z.id = "hand";
         z.source_end_ms = 500;
         p.scenes.front().zooms.push_back(z);
       },
       {}, [](Editor& x) { x.apply_tool(ToolKind::AutomaticZooms); }, "Generated automatic zooms", 1,
       [](const Editor& x) {
         for (const auto& z : x.project().scenes.front().zooms) EXPECT_NE(z.id, "hand");
       }},
      {"blur mask at the playhead", {}, [](Editor& x) { x.playhead = 4000; },
       [](Editor& x) { x.apply_tool(ToolKind::BlurMask); }, "Added blur mask: drag it on the preview", 1,
       [](const Editor& x) {
         const auto& masks = x.project().scenes.front().masks;
         ASSERT_EQ(masks.size(), 1u);
         EXPECT_EQ(masks[0].type, "sensitive-data");
         // Timeline 4000 is the start of the second slice, which is 1000 in the recording; masks
         // are stored in recording time.
         EXPECT_DOUBLE_EQ(masks[0].source_start_ms, 1000);
         EXPECT_DOUBLE_EQ(masks[0].source_end_ms, 4000);  // the recording's end
         EXPECT_EQ(x.document.selection.mask(), masks[0].id);
       }},
      {"a mask already covers the playhead",
       [](Project& p) { p.scenes.front().masks.push_back(vl_project::new_mask("sensitive-data", 1000, 2000, {})); },
       [](Editor& x) { x.playhead = 4000; }, [](Editor& x) { x.apply_tool(ToolKind::BlurMask); },
       "There is already a mask here", 0, {}},
      {"title card before the clip at the playhead", {}, [](Editor& x) { x.playhead = 5000; },
       [](Editor& x) { x.apply_tool(ToolKind::TitleCard); }, "Added a title card: write its words in the sidebar", 1,
       [](const Editor& x) {
         const auto& slices = x.project().scenes.front().slices;
         ASSERT_EQ(slices.size(), 4u);
         // The playhead at 5000 is inside the second slice, so the card takes index 1 and pushes
         // that slice to index 2. The card starts at 4000, and the playhead ends up 1200 ms after
         // that start.
         EXPECT_TRUE(slices[1].card);
         EXPECT_DOUBLE_EQ(x.playhead, 5200);
         EXPECT_TRUE(x.document.selection.layer_item());
       }},
      {"an unchanged crop", {}, [](Editor& x) { x.crop_mode = CropMode{Crop{0, 0, 1, 1}}; },
       [](Editor& x) { x.set_crop(); }, std::nullopt, 0, [](const Editor& x) { EXPECT_FALSE(x.crop_mode); }},
      {"the crop taken off", [](Project& p) { p.config.crop.rect01 = {0.1, 0, 0.9, 1}; },
       [](Editor& x) { x.crop_mode = CropMode{Crop{0, 0, 1, 1}}; }, [](Editor& x) { x.set_crop(); }, "Crop removed",
       1, {}},
      {"a crop", {}, [](Editor& x) { x.crop_mode = CropMode{Crop{0.1, 0, 0.9, 1}}; }, [](Editor& x) { x.set_crop(); },
       "Cropped", 1,
       [](const Editor& x) {
         const auto& r = x.project().config.crop.rect01;  // kept within the frame: 1 - 0.9 for x
         // In floating point 1 - 0.9 falls just short of 0.1, so x is compared with a tolerance
         // while the width must match exactly.
         EXPECT_NEAR(r.x, 0.1, 1e-12);
         EXPECT_EQ(r.width, 0.9);
       }},
      {"music split too near its start", [](Project& p) { with_music(p, 10000); }, [](Editor& x) { x.playhead = 150; },
       [](Editor& x) { x.split_music_clip("m1", 150); }, "Move the playhead inside the music clip to split it", 0,
       {}},
      {"music split", [](Project& p) { with_music(p, 10000); }, {}, [](Editor& x) { x.split_music_clip("m1", 250); },
       "Split music", 1,
       [](const Editor& x) {
         const auto clips = vl_project::tracks::read_music_clips(x.project().scenes.front());
         ASSERT_TRUE(clips && clips->size() == 2);
         EXPECT_DOUBLE_EQ((*clips)[1].output_start_ms, 250);
         EXPECT_EQ(x.document.selection.music(), (*clips)[1].id);
       }},
      {"audio split too near the edge",
       [](Project& p) { vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{audio_clip("a", 0, 0, 3000)}); },
       {}, [](Editor& x) { x.split_audio_clip("a", 40, false); }, "Too close to the clip edge to split", 1, {}},
      {"audio split with the right part below",
       [](Project& p) {
         vl_project::tracks::write_audio_clips(
             p.scenes.front(),
             std::vector{audio_clip("a", 0, 0, 3000), audio_clip("b", 1, 1000, 3000), audio_clip("c", 2, 1000, 3000)});
       },
       {}, [](Editor& x) { x.split_audio_clip("a", 1500, true); },
       "Split audio \u2014 right part moved to the layer below", 1,
       [](const Editor& x) {
         const auto clips = vl_project::tracks::read_audio_clips(x.project().scenes.front());
         ASSERT_TRUE(clips && clips->size() == 4);
         // The right part is stored directly after the clip it came from, hence index 1.
         EXPECT_EQ((*clips)[1].layer, 3u);
       }},
      {"S with a voice-over selected elsewhere splits the clip", {},
       [](Editor& x) {
         // No voice-over has this id, so the split cannot apply to the selection and falls to the
         // recorded clip under the playhead.
         x.select_voice_over("not-here");
         x.playhead = 2000;
       },
       [](Editor& x) { x.split_at_playhead(); }, "Split", 1,
       [](const Editor& x) { EXPECT_EQ(x.project().scenes.front().slices.size(), 4u); }},
      {"deleting the only music clip", [](Project& p) { with_music(p, 10000); },
       [](Editor& x) { x.select_music_clip("m1"); }, [](Editor& x) { x.delete_selection(); },
       "Removed background music", 1,
       [](const Editor& x) {
         EXPECT_FALSE(x.project().config.audio.background_audio_file_name);
         // The reader must return nothing at all, not an empty list, once the last music clip is
         // gone.
         EXPECT_FALSE(vl_project::tracks::read_music_clips(x.project().scenes.front()));
       }},
      {"the last recorded clip is kept", [](Project& p) { p.scenes.front().slices.resize(1); },
       [](Editor& x) { x.document.selection.item = selected::Clip{0}; }, [](Editor& x) { x.delete_selection(); }, std::nullopt, 0,
       [](const Editor& x) {
         EXPECT_FALSE(x.document.selection.clip());
         EXPECT_EQ(x.project().scenes.front().slices.size(), 1u);
       }},
      {"a selected title card goes by the card's removal",
       [](Project& p) {
         auto& slices = p.scenes.front().slices;
         slices.resize(2);
         // One recorded slice and one card: the card can go although only two slices exist,
         // because a recorded clip remains.
         slices[1].card = vl_project::Card{3000, std::nullopt};
       },
       [](Editor& x) { x.document.selection.item = selected::Clip{1}; }, [](Editor& x) { x.delete_selection(); }, "Removed the title card", 1,
       [](const Editor& x) { EXPECT_EQ(x.project().scenes.front().slices.size(), 1u); }},
      {"a clip deleted", {}, [](Editor& x) { x.document.selection.item = selected::Clip{1}; }, [](Editor& x) { x.delete_selection(); },
       "Deleted clip", 1, [](const Editor& x) { EXPECT_EQ(x.project().scenes.front().slices.size(), 2u); }},
      {"zooms sharing an id go together; case counts",
       [](Project& p) {
         // Deleting "z" removes both zooms with that id in one step, while "Z" stays because ids
         // are compared exactly.
         for (const char* id : {"z", "Z", "z"}) {
           vl_project::Zoom zoom;
           zoom.id = id;
           p.scenes.front().zooms.push_back(zoom);
         }
       },
       [](Editor& x) { x.document.selection.item = selected::Zoom{"z"}; }, [](Editor& x) { x.delete_selection(); }, "Removed zoom", 1,
       [](const Editor& x) {
         ASSERT_EQ(x.project().scenes.front().zooms.size(), 1u);
         EXPECT_EQ(x.project().scenes.front().zooms[0].id, "Z");
         EXPECT_FALSE(x.document.selection.zoom());
       }},
      {"a mask id nothing has still makes a step", {}, [](Editor& x) { x.document.selection.item = selected::Mask{"nothing"}; },
       [](Editor& x) { x.delete_selection(); }, "Removed mask", 1, {}},
      {"a transition set outside the slices changes nothing", {}, {},
       [](Editor& x) { x.set_slice_transition("crossfade", 7); }, std::nullopt, 1, {}},
      {"audio speed above the limit", [](Project& p) {
         vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{audio_clip("a", 0, 0, 3000)});
       },
       {}, [](Editor& x) { x.set_audio_clip_speed("a", 32); }, "Audio clip speed 32\u00D7", 1,
       [](const Editor& x) {
         // The speed is held between 0.25 and 16, but the status repeats the number asked for: 32
         // here, and 0.1 in the next row.
         EXPECT_EQ((*vl_project::tracks::read_audio_clips(x.project().scenes.front()))[0].speed, 16);
       }},
      {"audio speed below the limit", [](Project& p) {
         vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{audio_clip("a", 0, 0, 3000)});
       },
       {}, [](Editor& x) { x.set_audio_clip_speed("a", 0.1); }, "Audio clip speed 0.1\u00D7", 1,
       [](const Editor& x) {
         EXPECT_EQ((*vl_project::tracks::read_audio_clips(x.project().scenes.front()))[0].speed, 0.25);
       }},
      {"moving up from the top layer", [](Project& p) {
         vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{audio_clip("a", 0, 0, 3000)});
       },
       {}, [](Editor& x) { x.move_to_adjacent_layer({vl_engine::lanes::LaneKind::Clip, "a"}, -1); }, "Moved to layer 1", 1, {}},
      {"a zoom picked while an audio clip was selected is what Delete removes", [](Project& p) {
         vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{audio_clip("a", 0, 0, 3000)});
         vl_project::Zoom z;
         z.id = "z";
         z.source_start_ms = 0;
         z.source_end_ms = 1000;
         p.scenes.front().zooms.push_back(z);
       },
       [](Editor& x) {
         // The order matters: the audio clip is selected first, and picking the zoom must replace
         // it, or Delete would take the audio clip.
         x.document.selection.item = selected::AudioClip{"a"};
         x.select_zoom("z");
       },
       [](Editor& x) { x.delete_selection(); }, "Removed zoom", 1,
       [](const Editor& x) {
         EXPECT_TRUE(x.project().scenes.front().zooms.empty());
         EXPECT_EQ(vl_project::tracks::read_audio_clips(x.project().scenes.front())->size(), 1u);
       }},
      {"a layer item deleted", {}, [](Editor& x) {
         x.playhead = 1000;
         x.apply_tool(ToolKind::TitleOverVideo);
         // The title is added through the tool, which also selects it. Clearing the history leaves
         // the deletion as the only step to count.
         x.document.history.clear();
       },
       [](Editor& x) { x.delete_selection(); }, "Removed", 1,
       [](const Editor& x) {
         EXPECT_TRUE(layer_items(x.project()).empty());
         EXPECT_FALSE(x.document.selection.layer_item());
       }},
  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Project start = base.clone();
    if (row.edit) row.edit(start);
    e.session.package.project = std::move(start);
    // The project was replaced directly, so the editor has to be told. The resets come after this
    // call, so whatever it does to the history, dirty flag or status does not reach the row.
    e.project_changed();
    e.document.history.clear();
    e.dirty = false;
    e.status.reset();
    e.crop_mode.reset();
    e.playhead = 0;
    e.document.selection.drop<selected::Clip>();
    e.document.selection = {};
    // A fixed starting view, so a row that expects General sees the action switch to it.
    e.sidebar_section = SidebarSection::Agent;
    if (row.setup) row.setup(e);
    // Taken after the setup, because the setup may change the project too and undo must only take
    // back the action.
    const Project before = e.project().clone();

    row.act(e);
    if (row.status) {
      // A failed ASSERT here ends the whole test, so the rows after it do not run; the trace above
      // names the row.
      ASSERT_TRUE(e.status);
      EXPECT_EQ(e.status->text, *row.status);
    } else {
      EXPECT_FALSE(e.status);
    }
    EXPECT_EQ(e.document.history.undo_steps().size(), row.undos);
    EXPECT_TRUE(e.document.history.redo_steps().empty());
    if (row.check) row.check(e);
    if (row.undos == 1) {
      e.undo();
      EXPECT_TRUE(Project::eq(e.project(), before)) << "one undo restores the project";
    } else {
      EXPECT_TRUE(Project::eq(e.project(), before)) << "a refusal changes nothing";
    }
  }
}

void make_video(const fs::path& out) {
  // Makes two seconds of test picture at 160x90 with a sine tone, so the import has a known length
  // and a sound track to find. Needs ffmpeg on the machine. A failure returns only from this
  // helper, and the caller carries on.
  auto r = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", vl::testing::quiet_ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=30:duration=2", "-f",
                                                "lavfi", "-i", "sine=frequency=440:duration=2", "-shortest", "-c:v",
                                                "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", out.string()})});
  ASSERT_TRUE(r && r->exit_code == 0) << (r ? r->stderr_bytes : r.error().message());
}

TEST(EditorActions, TheImageToolImportsAPictureAndAVideoOverTheRecording) {
  auto opened = open_fixture("actions-image");
  ASSERT_TRUE(opened.editor);
  Editor& e = *opened;
  const fs::path files = vl_session::testing::scratch_dir("actions-image-files");
  // Four bytes a pixel: 64 * 32 * 4 = 8192 bytes, all with the same value.
  vl::RgbaImage picture{64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 200)};
  auto png = vl_image::encode_png(picture, vl_image::kFastPng);
  ASSERT_TRUE(png);
  vl_session::testing::write_text(files / "logo.png", std::string(png->begin(), png->end()));
  make_video(files / "clip.mp4");
  vl_session::testing::write_text(files / "notes.txt", "text");

  ui::ScriptedDialogs dialogs;
  // One answer is used for each use of the tool, in this order: a cancel, a file of the wrong
  // type, a picture and a video. Adding a call to the tool means adding an answer in the matching
  // place.
  dialogs.answers = {std::nullopt, files / "notes.txt", files / "logo.png", files / "clip.mp4"};
  e.dialogs = &dialogs;

  e.apply_tool(ToolKind::ImageOrVideo);  // cancelled
  EXPECT_FALSE(e.status);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  ASSERT_EQ(dialogs.asked[0].filters.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].filters[0].name, "Images and videos");
  EXPECT_EQ(dialogs.asked[0].filters[0].extensions,
            (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "gif", "mp4", "mov", "m4v", "webm"}));

  e.apply_tool(ToolKind::ImageOrVideo);
  EXPECT_EQ(e.status->text, (files / "notes.txt").string() + " is not an image or a video");
  // Neither the cancel nor the refused file may leave a step, so the two steps counted below come
  // from the two imports.
  EXPECT_TRUE(e.document.history.undo_steps().empty());

  e.playhead = 500;
  e.apply_tool(ToolKind::ImageOrVideo);
  EXPECT_EQ(e.status->text, "Added over the recording: place it in the sidebar or drag it on the preview");
  e.playhead = 1000;
  e.apply_tool(ToolKind::ImageOrVideo);
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);

  const auto media = vl_project::tracks::read_media(e.project().scenes.front());
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[0].kind, vl_project::MediaKind::Image);
  // A still picture has no length of its own; the video's is read from the file, with 100 ms
  // allowed for encoding.
  EXPECT_FALSE(media[0].duration_ms);
  EXPECT_EQ(media[1].kind, vl_project::MediaKind::Video);
  ASSERT_TRUE(media[1].duration_ms);
  EXPECT_NEAR(*media[1].duration_ms, 2000, 100);
  EXPECT_TRUE(media[1].has_audio);
  // The stored path is resolved against the project folder, and the file must exist there after
  // the import.
  for (const auto& m : media) EXPECT_TRUE(fs::exists(e.project_dir / m.path)) << m.path;

  const auto items = layer_items(e.project());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_DOUBLE_EQ(items[0].output_start_ms, 500);
  EXPECT_DOUBLE_EQ(items[0].output_length(), 2500);  // 4000 ms asked, the timeline ends at 3000
  ASSERT_TRUE(items[0].link);
  // This fixture's timeline runs at normal speed here, so 500 on the timeline is also 500 in the
  // recording.
  EXPECT_DOUBLE_EQ(items[0].link->source_ms, 500);
  // The later import takes over the selection from the first.
  EXPECT_EQ(e.document.selection.layer_item(), items[1].id);
}

}  // namespace
}  // namespace vorelle::editor
