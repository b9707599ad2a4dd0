// The item tool executor's dispatch, remove, and the mask and camera layout tools: ranges named
// on the timeline and stored in source time, areas turned into recording pixels, overlaps refused.

#include "item_tool_checks.h"
#include "vl_agent/item_tools.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"
#include "vl_project/new_items.h"
#include "vl_project/track_edits.h"

#include <gtest/gtest.h>

namespace item_tools_test {

namespace pj = vl_json;
namespace tracks = vl_project::tracks;
using vl_agent::testing::call_tool;
using vl_agent::testing::expect_refused;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::ToolContext;

// Tool calls are run by name with JSON input on a small project built in memory, and the stored
// scene is then inspected directly. Every test starts from a context with one 60 s slice, mostly
// through one_mask or the fuller full_project, so timeline and source times are equal unless a
// test changes the slice's speed. Successful calls are checked for answer, summary and stored
// fields. Refusals are checked for their exact message, and several of them fail after part of the
// work was done, so they also depend on the entry restoring the project.
vl_project::Scene& scene_of(ToolContext& c) { return c.project.scenes[0]; }

// Start and end are source times. The id is overwritten so that tests can name the mask in their
// input and in expected messages.
vl_project::Mask mask_at(std::string id, double start, double end, std::string type = "sensitive-data") {
  vl_project::Mask m = vl_project::new_mask(std::move(type), start, end, {{0, 0, 10, 10}});
  m.id = std::move(id);
  return m;
}
// The type is fixed to split-screen, so a test that changes it to something else can see the
// difference.
vl_project::Layout layout_at(std::string id, double start, double end) {
  vl_project::Layout l = vl_project::new_camera_layout("split-screen", start, end);
  l.id = std::move(id);
  return l;
}

// 60 s of one slice on a 1920 x 1080 recording, with mask "m1" over 10..12 s.
ToolContext one_mask() {
  // At normal speed a time on the timeline is the same number in the source, which lets tests
  // compare the two directly.
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  // Mask areas arrive as fractions of the frame; this size turns them into pixels, for example
  // 0.25 across into 480.
  c.recording_size = {1920, 1080};
  scene_of(c).masks = {mask_at("m1", 10000, 12000)};
  return c;
}

TEST(AgentItemTools, OnlyTheElevenExactNamesAreItemTools) {
  ToolContext c = one_mask();
  const vl_project::Project before = c.project.clone();
  // Names must match in case and spacing. The input would remove the mask if one of these were
  // accepted, so the unchanged project shows that nothing ran.
  for (const char* name : {"Remove", "remove ", " remove", "add_Mask", "add_title"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(vl_agent::items::run_item_tool(c, name, pj::Value(pj::Object{{"all", "masks"}})));
    EXPECT_EQ(c.project, before);
  }
  // The entry asks the item tools first and moves on for a name they do not own.
  EXPECT_EQ(call_tool(c, "Remove", R"({"all":"masks"})").error(), "unknown tool Remove");
  EXPECT_TRUE(call_tool(c, "remove", R"({"all":"masks"})"));
  EXPECT_TRUE(scene_of(c).masks.empty());
}

// A project with music and every kind of item remove knows, each with a distinct id.
ToolContext full_project(bool stored_music) {
  // The base already holds mask "m1". Ids must stay distinct, because remove looks up one id list
  // across all kinds.
  ToolContext c = one_mask();
  vl_project::Scene& s = scene_of(c);
  s.zooms = {vl_project::new_follow_click_zoom(1000, 3000, 2)};
  s.zooms[0].id = "z1";
  s.layouts = {layout_at("l1", 1000, 3000)};
  s.voice_overs.push_back({});
  s.voice_overs[0].id = "v1";
  // The file name is what switches the music on. Without stored parts it counts as one implied
  // part over the whole timeline, which remove knows by the id "music".
  c.project.config.audio.background_audio_file_name = "Ambient/Soft Pad.m4a";
  if (stored_music) {
    vl_project::MusicClip a, b;
    a.id = "p1", a.duration_ms = 5000;
    b.id = "p2", b.output_start_ms = 5000, b.duration_ms = 5000;
    tracks::write_music_clips(s, std::vector{a, b});
  }
  std::vector<vl_project::Track> list;
  // A title and a picture do not share a track, so the title's clip is found in list[0] and the
  // picture's in list[1]. The ids are set on this local list and reach the scene only with
  // write_tracks below.
  tracks::add_overlay_clip(list, tracks::new_title_clip(0, 1000, "Hello"));
  list[0].clips[0].id = "t1";
  vl_project::MediaItem picture;
  picture.id = "pic";
  picture.path = "media/a.png";
  picture.kind = vl_project::MediaKind::Image;
  tracks::add_overlay_clip(list, tracks::new_media_clip(picture, 0, 1000));
  list[1].clips[0].id = "o1";
  tracks::write_tracks(s, list);
  return c;
}

TEST(AgentItemTools, RemoveByKindAndById) {
  // In the second row the number 7 and the id "nothing" match no item and are passed over, leaving
  // five. In the third, kind and ids add up: m1 by kind, z1 by id. Removing all music counts two
  // stored parts, or one when it is only implied.
  const struct {
    const char* input;
    bool stored_music;
    const char* summary;
  } cases[] = {
      {R"({"ids":["m1","p2"]})", true, "Removed 2 items"},
      {R"({"ids":["z1","l1","v1","t1",7,"o1","nothing"]})", true, "Removed 5 items"},
      {R"({"all":"masks","ids":["z1"]})", true, "Removed 2 items"},
      {R"({"all":"music"})", true, "Removed 2 items"},
      {R"({"all":"music"})", false, "Removed 1 item"},
      {R"({"ids":["music"]})", false, "Removed 1 item"},
      {R"({"all":"titles"})", false, "Removed 1 item"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.input);
    // A fresh project for each row, since every call removes items.
    ToolContext c = full_project(k.stored_music);
    auto r = call_tool(c, "remove", k.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->summary, k.summary);
    EXPECT_TRUE(r->project_changed);
  }

  // One mask and one music part: the other part stays stored, with the music still on.
  ToolContext c = full_project(true);
  ASSERT_TRUE(call_tool(c, "remove", R"({"ids":["m1","p2"]})"));
  EXPECT_TRUE(scene_of(c).masks.empty());
  ASSERT_EQ(tracks::read_music_clips(scene_of(c))->size(), 1u);
  EXPECT_EQ(c.project.config.audio.background_audio_file_name, "Ambient/Soft Pad.m4a");

  // The implied whole-timeline part: removing it switches the music off and stores no parts.
  for (const char* input : {R"({"all":"music"})", R"({"ids":["music"]})"}) {
    ToolContext implied = full_project(false);
    auto r = call_tool(implied, "remove", input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->content, R"({"removed":1})");
    EXPECT_FALSE(implied.project.config.audio.background_audio_file_name);
    EXPECT_FALSE(scene_of(implied).extra.contains("vlMusicClips"));
  }

  // The only clip of the overlay track goes, and the emptied track with it; the title stays.
  ToolContext overlay = full_project(false);
  ASSERT_TRUE(call_tool(overlay, "remove", R"({"ids":["o1"]})"));
  // Tracks are read back from the scene, so this checks what was stored and not the list the
  // fixture built.
  const auto left = tracks::read_tracks(scene_of(overlay));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].clips[0].id, "t1");
}

TEST(AgentItemTools, RemoveOfDetachedAudioClipsKeepsTheListAndCompactsItsLayers) {
  ToolContext c = full_project(false);
  // No clip list is stored yet, so the audio is still attached to the recording and there is
  // nothing of this kind to remove.
  expect_refused(c, "remove", R"({"all":"audio_clips"})", "nothing matched: check the ids with get_project");

  std::vector<vl_project::AudioClip> clips(3);
  // The layers are 0, 2 and 4. Removing a0 leaves 2 and 4, which must close up to 0 and 1 with
  // their order kept.
  for (std::uint32_t i = 0; i < 3; ++i) clips[i].id = "a" + std::to_string(i), clips[i].layer = i * 2;
  tracks::write_audio_clips(scene_of(c), clips);
  ASSERT_TRUE(call_tool(c, "remove", R"({"ids":["a0"]})"));
  auto after = tracks::read_audio_clips(scene_of(c));
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), 2u);
  EXPECT_EQ((*after)[0].layer, 0u);  // layers 2 and 4 renumbered
  EXPECT_EQ((*after)[1].layer, 1u);

  ASSERT_TRUE(call_tool(c, "remove", R"({"all":"audio_clips"})"));
  after = tracks::read_audio_clips(scene_of(c));
  // A missing list and an empty one mean different things: missing is audio never detached, empty
  // is detached audio with no clips left. Dropping the emptied list would bring the recording's
  // sound back.
  ASSERT_TRUE(after) << "the audio stays detached, silent";
  EXPECT_TRUE(after->empty());
}

TEST(AgentItemTools, RemoveLeavesTheListsItDoesNotTouch) {
  ToolContext c = one_mask();
  // The project has parts but no music file, so removing masks must neither clean up the parts nor
  // rewrite them.
  vl_project::MusicClip kept;
  kept.id = "p1", kept.duration_ms = 2000;
  tracks::write_music_clips(scene_of(c), std::vector{kept});  // parts for a track not chosen yet
  ASSERT_TRUE(call_tool(c, "remove", R"({"all":"masks"})"));
  EXPECT_EQ(tracks::read_music_clips(scene_of(c)), (std::vector{kept}));

  // A clip list that cannot be read is left as stored while the rest is removed, and unreadable
  // music parts are none to remove: the music stays on.
  ToolContext broken = full_project(true);
  scene_of(broken).extra.insert("vlAudioClips", "broken");
  // This replaces the two stored parts with a value that is not a list. Neither "p1" nor "music"
  // then matches, so only m1 is counted in the answer.
  scene_of(broken).extra.insert("vlMusicClips", 7);
  auto r = call_tool(broken, "remove", R"({"ids":["m1","p1","music"],"all":"audio_clips"})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"removed":1})");
  EXPECT_EQ(pj::print_compact(*scene_of(broken).extra.get("vlAudioClips")), R"("broken")");
  EXPECT_EQ(broken.project.config.audio.background_audio_file_name, "Ambient/Soft Pad.m4a");
}

TEST(AgentItemTools, RemoveRefusals) {
  ToolContext c = full_project(true);
  expect_refused(c, "remove", "{}", "nothing matched: check the ids with get_project");
  // Values of the wrong type are treated as if absent: a plain string is not taken as a list of
  // one id, and a number is not a kind.
  expect_refused(c, "remove", R"({"ids":"m1","all":7})", "nothing matched: check the ids with get_project");
  // The unknown kind refuses the whole call, although m1 alone would have matched.
  expect_refused(c, "remove", R"({"all":"volume","ids":["m1"]})", "unknown kind volume");
  // Empty title tracks are dropped before the count is known; the entry puts them back.
  ToolContext empty_titles = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  vl_project::Track titles;
  titles.id = "t";
  titles.kind = vl_project::ItemTrackKind::Text;
  tracks::write_tracks(scene_of(empty_titles), {titles});
  expect_refused(empty_titles, "remove", R"({"all":"titles"})", "nothing matched: check the ids with get_project");
}

TEST(AgentItemTools, AddMaskStoresSourceRangeTypeAndPixelAreas) {
  ToolContext c = one_mask();
  // The first area starts at 0.25 x 1920 = 480 and 0.5 x 1080 = 540, and is 0.1 x 1080 = 108 high.
  // The second has its left edge pulled from -1 to 0.
  auto r = call_tool(c, "add_mask",
                     R"({"start_ms":1000,"end_ms":5000,"areas":[{"x":0.25,"y":0.5,"width":2,"height":0.1},)"
                     R"({"x":-1,"y":0,"width":0.001,"height":0.5}]})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Blur 0:01.0 \u2013 0:05.0");
  // New masks go to the end of the list. The reference stays valid because no further mask is
  // added to this context; the second half uses its own.
  const vl_project::Mask& m = scene_of(c).masks.back();
  EXPECT_EQ(r->content, R"({"id":")" + m.id + R"("})");
  EXPECT_EQ(m.type, "sensitive-data");
  // Blur 32 and dimming 0.5 are what a mask gets when the call gives neither.
  EXPECT_EQ(m.blur, 32);
  EXPECT_EQ(m.highlight_mask_opacity, 0.5);
  EXPECT_DOUBLE_EQ(m.source_start_ms, 1000);
  EXPECT_DOUBLE_EQ(m.source_end_ms, 5000);
  // Width clamped to the 0.75 left of the frame; a width of 0.01 of 1920 is 19.2, so 19 pixels.
  EXPECT_EQ(m.bounds, (std::vector<vl_project::Rect>{{480, 540, 1440, 108}, {0, 0, 19, 540}}));

  // The summary names the times as given, not as clamped; 300 ms at double speed is 600 ms of source.
  ToolContext fast = one_mask();
  // A scale of 0.5 plays the slice in half its source time. The 300 ms asked for would be under
  // the 0.5 s minimum, but the 600 ms of source behind it passes, so the minimum applies to source
  // time.
  scene_of(fast).slices[0].time_scale = 0.5;
  r = call_tool(fast, "add_mask",
                R"({"start_ms":-50,"end_ms":300,"kind":"highlight",)"
                R"("areas":[{"x":0,"y":0,"width":1,"height":1}]})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Highlight 0:00.0 \u2013 0:00.3");
  EXPECT_EQ(scene_of(fast).masks.back().type, "highlight");
}

TEST(AgentItemTools, AddMaskRefusals) {
  ToolContext c = one_mask();
  const std::string area = R"("areas":[{"x":0,"y":0,"width":0.5,"height":0.5}])";
  expect_refused(c, "add_mask", R"({"end_ms":5000,)" + area + "}", "`start_ms` must be a number");
  // A number written as a string is refused, not converted.
  expect_refused(c, "add_mask", R"({"start_ms":1000,"end_ms":"5000",)" + area + "}", "`end_ms` must be a number");
  expect_refused(c, "add_mask", R"({"start_ms":1000,"end_ms":5000,"kind":"dim",)" + area + "}",
                 "unknown mask kind dim (blur or highlight)");
  // An empty list, an object in place of a list and a missing key all end in the same message.
  for (const char* areas : {R"("areas":[])", R"("areas":{"x":0})", R"("other":1)"})
    expect_refused(c, "add_mask", R"({"start_ms":1000,"end_ms":5000,)" + std::string(areas) + "}",
                   "`areas` needs at least one area");
  expect_refused(c, "add_mask", R"({"start_ms":1000,"end_ms":5000,"areas":[{"x":0,"y":0,"width":1}]})",
                 "`height` must be a number");
  // 400 ms is just under the minimum of 500.
  expect_refused(c, "add_mask", R"({"start_ms":1000,"end_ms":1400,)" + area + "}",
                 "a mask must be at least 0.5 s long");
  // Both ends are clamped to the video's 60 s, so the message shows an empty range at 1:00.0 and
  // not the times given.
  expect_refused(c, "add_mask", R"({"start_ms":70000,"end_ms":80000,)" + area + "}",
                 "the range 1:00.0\u20131:00.0 is empty or outside the video (1:00.0 long)");
  const std::string overlap =
      "this overlaps mask m1 (0:10.0 \u2013 0:12.0); masks cannot overlap, so change or remove that one first";
  // These two ranges reach into the mask by a single millisecond, one at each end, which pins down
  // the comparison.
  expect_refused(c, "add_mask", R"({"start_ms":9000,"end_ms":10001,)" + area + "}", overlap);
  expect_refused(c, "add_mask", R"({"start_ms":11999,"end_ms":13000,)" + area + "}", overlap);
  // Touching ends do not overlap.
  EXPECT_TRUE(call_tool(c, "add_mask", R"({"start_ms":12000,"end_ms":13000,)" + area + "}"));
  EXPECT_TRUE(call_tool(c, "add_mask", R"({"start_ms":9000,"end_ms":10000,)" + area + "}"));
}

TEST(AgentItemTools, UpdateMaskChangesWhatItIsGiven) {
  ToolContext c = one_mask();
  scene_of(c).masks.push_back(mask_at("m2", 20000, 25000, "highlight"));
  // Only the end is given, so the start is kept. Blur 1 is raised to the minimum of 4 and dim 2
  // lowered to the maximum of 1. The new end at 15 s stays clear of m2, which begins at 20 s.
  auto r = call_tool(c, "update_mask", R"({"id":"m1","end_ms":15000,"blur":1,"dim":2,"areas":[],"disabled":true})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true})");
  EXPECT_EQ(r->summary, "Changed a mask");
  const vl_project::Mask& m = scene_of(c).masks[0];
  EXPECT_DOUBLE_EQ(m.source_start_ms, 10000);  // kept where it shows
  EXPECT_DOUBLE_EQ(m.source_end_ms, 15000);
  EXPECT_EQ(m.blur, 4);
  EXPECT_EQ(m.highlight_mask_opacity, 1);
  EXPECT_TRUE(m.is_disabled);
  EXPECT_EQ(m.bounds, (std::vector<vl_project::Rect>{{0, 0, 10, 10}}));  // an empty list keeps them
  EXPECT_EQ(m.type, "sensitive-data");

  // m2 starts as a highlight, so this shows the tool's word "blur" being stored as type
  // "sensitive-data". Blur 500 is lowered to the maximum of 100, and half of 1920 x 1080 gives 960
  // and 540.
  ASSERT_TRUE(
      call_tool(c, "update_mask",
                R"({"id":"m2","blur":500,"kind":"blur","areas":[{"x":0.5,"y":0.5,"width":0.5,"height":0.5}]})"));
  EXPECT_EQ(scene_of(c).masks[1].blur, 100);
  EXPECT_EQ(scene_of(c).masks[1].type, "sensitive-data");
  EXPECT_EQ(scene_of(c).masks[1].bounds, (std::vector<vl_project::Rect>{{960, 540, 960, 540}}));
  // Its own range does not collide with itself.
  EXPECT_TRUE(call_tool(c, "update_mask", R"({"id":"m2","start_ms":20000,"end_ms":25000})"));
}

TEST(AgentItemTools, UpdateMaskRefusalsLeaveTheMask) {
  ToolContext c = one_mask();
  scene_of(c).masks.push_back(mask_at("m2", 20000, 25000));
  // An id that is not a string counts as missing, while "M1" in the next call is a proper id that
  // matches nothing, as case matters.
  expect_refused(c, "update_mask", R"({"id":3})", "`id` is required");
  expect_refused(c, "update_mask", R"({"id":"M1"})", "no mask M1");
  // With its start kept at 10 s, the mask would now run to 21 s and reach one second into m2.
  expect_refused(
      c, "update_mask", R"({"id":"m1","end_ms":21000})",
      "this overlaps mask m2 (0:20.0 \u2013 0:25.0); masks cannot overlap, so change or remove that one first");
  expect_refused(c, "update_mask", R"({"id":"m1","kind":"dim"})", "unknown mask kind dim (blur or highlight)");
  // A late failure comes after the range, type and areas were written; the entry undoes them.
  expect_refused(c, "update_mask", R"({"id":"m1","start_ms":0,"kind":"highlight","dim":"half"})",
                 "`dim` must be a number");
  expect_refused(c, "update_mask", R"({"id":"m1","areas":[{"x":0}],"blur":8})", "`y` must be a number");
}

TEST(AgentItemTools, CameraLayouts) {
  ToolContext c = one_mask();
  scene_of(c).layouts = {layout_at("l1", 10000, 12000)};
  auto r = call_tool(c, "add_layout", R"({"type":"camera-overlay","start_ms":2000,"end_ms":6000})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Layout camera-overlay 0:02.0 \u2013 0:06.0");
  const vl_project::Layout& added = scene_of(c).layouts.back();
  EXPECT_EQ(r->content, R"({"id":")" + added.id + R"("})");
  // The id is made during the call, so it is copied into the expected layout. Comparing whole
  // layouts then shows that every other field is what new_camera_layout sets.
  EXPECT_EQ(added, [&] {
    vl_project::Layout expected = vl_project::new_camera_layout("camera-overlay", 2000, 6000);
    expected.id = added.id;
    return expected;
  }());

  // Only the disabled flag is given; type and times must survive.
  ASSERT_TRUE(call_tool(c, "update_layout", R"({"id":"l1","disabled":true})"));
  EXPECT_TRUE(scene_of(c).layouts[0].is_disabled);
  EXPECT_EQ(scene_of(c).layouts[0].type, "split-screen");
  EXPECT_DOUBLE_EQ(scene_of(c).layouts[0].source_end_ms, 12000);
  ASSERT_TRUE(call_tool(c, "update_layout", R"({"id":"l1","start_ms":10000,"end_ms":12000,"type":"screen-only"})"));
  EXPECT_EQ(scene_of(c).layouts[0].type, "screen-only");
  // The end is kept at 12 s, and the new start at 7 s stays clear of the layout added above, which
  // ends at 6 s.
  ASSERT_TRUE(call_tool(c, "update_layout", R"({"id":"l1","start_ms":7000})"));
  EXPECT_DOUBLE_EQ(scene_of(c).layouts[0].source_start_ms, 7000);
  EXPECT_DOUBLE_EQ(scene_of(c).layouts[0].source_end_ms, 12000);
}

TEST(AgentItemTools, CameraLayoutRefusalsComeBeforeAnyChange) {
  ToolContext c = one_mask();
  scene_of(c).layouts = {layout_at("l1", 10000, 12000), layout_at("l2", 20000, 22000)};
  // Layout names are matched exactly, including case.
  expect_refused(c, "add_layout", R"({"type":"Camera-Overlay","start_ms":2000,"end_ms":6000})",
                 "unknown layout Camera-Overlay");
  expect_refused(c, "add_layout", R"({"type":3,"start_ms":2000,"end_ms":6000})", "`type` is required");
  expect_refused(c, "add_layout", R"({"type":"screen-only","start_ms":2000})", "`end_ms` must be a number");
  expect_refused(c, "add_layout", R"({"type":"screen-only","start_ms":11000,"end_ms":13000})",
                 "this overlaps camera layout l1 (0:10.0 \u2013 0:12.0); camera layouts cannot overlap, so change or "
                 "remove that one first");
  expect_refused(c, "add_layout", R"({"type":"screen-only","start_ms":2000,"end_ms":2200})",
                 "a camera layout must be at least 0.5 s long");
  expect_refused(c, "update_layout", R"({"type":"screen-only"})", "`id` is required");
  expect_refused(c, "update_layout", R"({"id":"l3"})", "no camera layout l3");
  // The start is clamped from 61 s to 60 s while the stored end stays at 12 s, so the range runs
  // backwards and counts as empty.
  expect_refused(c, "update_layout", R"({"id":"l1","start_ms":61000})",
                 "the range 1:00.0\u20130:12.0 is empty or outside the video (1:00.0 long)");
  // Disabling the layout in the same call does not exempt it from the overlap check: 10 to 21 s
  // still meets l2 at 20 s.
  expect_refused(c, "update_layout", R"({"id":"l1","end_ms":21000,"disabled":true})",
                 "this overlaps camera layout l2 (0:20.0 \u2013 0:22.0); camera layouts cannot overlap, so change or "
                 "remove that one first");
  // The valid disabled flag comes with an unknown type, so the call must be refused as a whole and
  // not half applied.
  expect_refused(c, "update_layout", R"({"id":"l1","disabled":true,"type":"pip"})", "unknown layout pip");
}

}  // namespace item_tools_test
