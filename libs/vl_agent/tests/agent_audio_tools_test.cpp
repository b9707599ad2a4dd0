// set_audio_detached, update_audio, set_music and add_music: the recorded audio as clips of its
// own, one audio item changed by id, and the project's music with its parts.

#include "item_tool_checks.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_project/audio_clips.h"
#include "vl_project/audio_edits.h"
#include "vl_project/music_clips.h"

#include <gtest/gtest.h>

namespace audio_tools_test {

namespace tracks = vl_project::tracks;
using vl_agent::testing::call_tool;
using vl_agent::testing::expect_refused;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::ToolContext;
using vl_project::AudioClipTrack;

// This and audio_of return references into the context, so tests can both set up state and see
// what a tool changed without fetching it again.
vl_project::Scene& scene_of(ToolContext& c) { return c.project.scenes[0]; }
vl_project::AudioConfig& audio_of(ToolContext& c) { return c.project.config.audio; }

// Two recorded slices (the second at double speed), microphone and system audio, and take "v1".
ToolContext recorded() {
  // The timeline is 15 s long: "a" plays 10 s as recorded, and the 10 s of "b" take 5 s at time
  // scale 0.5. Source time from 10000 to 20000 is not in the video, so timeline and source times
  // differ after the first slice.
  ToolContext c = tool_context_of(
      ProjectBuilder().slice("a", 0, 10000).slice("b", 20000, 30000, 0.5).voice_over("v1", 2000, 3000).build());
  // The tracks belong to the context and not to the project, so the builder cannot set them.
  // Detaching makes clips for these tracks only.
  c.recorded_tracks = {AudioClipTrack::Microphone, AudioClipTrack::SystemAudio};
  return c;
}

// Goes through both directions, each also when it is already in effect. Such a repeat succeeds
// with a summary of its own and must not report a changed project.
TEST(AgentAudioTools, DetachAndRelink) {
  ToolContext c = recorded();
  expect_refused(c, "set_audio_detached", R"({"detached":"yes"})", "`detached` must be true or false");
  expect_refused(c, "set_audio_detached", "{}", "`detached` must be true or false");

  auto r = call_tool(c, "set_audio_detached", R"({"detached":false})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true,"note":"already so"})");
  EXPECT_EQ(r->summary, "Audio already follows the video");
  EXPECT_FALSE(r->project_changed);

  r = call_tool(c, "set_audio_detached", R"({"detached":true})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true,"note":"call get_project for the audio clip ids"})");
  EXPECT_EQ(r->summary, "Detached the audio");
  EXPECT_TRUE(r->project_changed);
  auto clips = tracks::read_audio_clips(scene_of(c));
  ASSERT_TRUE(clips);
  ASSERT_EQ(clips->size(), 4u);  // one per slice and track, as the project helper lays them out
  // The helper works from the slices, so it still gives the expected layout after the tool has
  // stored its clips. Ids are not compared, only track, place and speed.
  const auto expected = tracks::detach_audio(scene_of(c), c.recorded_tracks);
  for (std::size_t i = 0; i < clips->size(); ++i) {
    EXPECT_EQ((*clips)[i].track, expected[i].track);
    EXPECT_EQ((*clips)[i].output_start_ms, expected[i].output_start_ms);
    EXPECT_EQ((*clips)[i].speed, expected[i].speed);
  }

  r = call_tool(c, "set_audio_detached", R"({"detached":true})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Audio is already detached");
  EXPECT_FALSE(r->project_changed);

  // Moving a clip, then relinking: the audio follows the video again and the move is gone.
  ASSERT_TRUE(call_tool(c, "update_audio", R"({"id":")" + (*clips)[0].id + R"(","start_ms":4000})"));
  r = call_tool(c, "set_audio_detached", R"({"detached":false})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true})");
  EXPECT_EQ(r->summary, "Relinked the audio to the video");
  // Relinking removes the stored list altogether rather than leaving an empty one.
  EXPECT_FALSE(scene_of(c).extra.contains("vlAudioClips"));

  // The audio follows the video at this point, so detaching would be a real change, and the
  // missing tracks are what stops it.
  c.recorded_tracks.clear();
  expect_refused(c, "set_audio_detached", R"({"detached":true})", "this recording has no microphone or system audio");
  // A stored list that cannot be read is not replaced.
  scene_of(c).extra.insert("vlAudioClips", "broken");
  // Only the start of the message is compared, since the reason from the reader follows it. Even a
  // request to relink, which would drop the list anyway, is refused while the list cannot be read.
  auto refused = call_tool(c, "set_audio_detached", R"({"detached":false})");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("the stored audio clips cannot be read: ")) << refused.error();
}

// Numbers outside a range are moved to its nearest end and the call succeeds; only a wrong kind is
// refused. The two calls together reach both ends of speed (0.25 and 16) and of boost (0 and 24),
// the lower end of the start (0) and the upper end of the volume (2).
TEST(AgentAudioTools, UpdateAudioClipClampsEveryValue) {
  ToolContext c = recorded();
  ASSERT_TRUE(call_tool(c, "set_audio_detached", R"({"detached":true})"));
  // Audio clips have ids only once the audio is detached, so the id has to be read after that
  // call.
  const std::string id = tracks::read_audio_clips(scene_of(c))->front().id;
  auto r = call_tool(c, "update_audio",
                     R"({"id":")" + id + R"(","start_ms":-500,"volume":3,"muted":true,"speed":0.1,"boost_db":30})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true})");
  EXPECT_EQ(r->summary, "Changed an audio clip");
  // A copy, because the list that read_audio_clips returns is gone at the end of the statement. It
  // does not follow later edits and is read again after the next call.
  vl_project::AudioClip clip = tracks::read_audio_clips(scene_of(c))->front();
  EXPECT_EQ(clip.output_start_ms, 0);
  EXPECT_EQ(clip.volume, 2);
  EXPECT_TRUE(clip.muted);
  EXPECT_EQ(clip.speed, 0.25);
  EXPECT_EQ(clip.boost_db, 24);
  // `muted` takes only true or false. The text "no" is passed over without an error, so the clip
  // stays muted, while -3 dB is raised to 0.
  ASSERT_TRUE(call_tool(c, "update_audio", R"({"id":")" + id + R"(","speed":40,"boost_db":-3,"muted":"no"})"));
  clip = tracks::read_audio_clips(scene_of(c))->front();
  EXPECT_EQ(clip.speed, 16);
  EXPECT_EQ(clip.boost_db, 0);
  EXPECT_TRUE(clip.muted);

  // One bad value refuses the call even when a good one, here the volume, stands beside it.
  expect_refused(c, "update_audio", R"({"id":")" + id + R"(","volume":0.5,"boost_db":"loud"})",
                 "`boost_db` must be a number");
  expect_refused(c, "update_audio", R"({"id":")" + id + R"(","start_ms":"0"})", "`start_ms` must be a number");
  expect_refused(c, "update_audio", R"({"volume":1})", "`id` is required");
  // The id is looked up among three kinds of item, and the message names them all because the
  // caller does not say which kind it means.
  expect_refused(c, "update_audio", R"({"id":"nothing"})", "no audio clip, voice-over or music part nothing");
}

// A take is stored by source time, while `start_ms` is timeline time, so the tool has to convert
// through the slices.
TEST(AgentAudioTools, UpdateVoiceOver) {
  ToolContext c = recorded();
  // Past the end of the timeline (15 s long) the take moves to the source time at its end.
  auto r = call_tool(c, "update_audio", R"({"id":"v1","start_ms":90000,"volume":0.5,"boost_db":6,"muted":true})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Changed a voice-over");
  // A reference that is read again after the next call, so it relies on the tool changing the take
  // in place.
  const vl_project::VoiceOver& take = scene_of(c).voice_overs[0];
  EXPECT_EQ(take.source_start_ms, 30000);
  EXPECT_EQ(take.volume, 0.5);
  EXPECT_EQ(take.boost_db, 6);
  EXPECT_TRUE(take.is_disabled);  // muted stands for disabled
  // 12000 ms on the timeline is 2000 ms past the end of "a". At time scale 0.5 that covers 4000 ms
  // of source, and "b" starts at 20000, hence 24000.
  ASSERT_TRUE(call_tool(c, "update_audio", R"({"id":"v1","disabled":false,"muted":true,"start_ms":12000})"));
  EXPECT_FALSE(take.is_disabled);          // disabled wins
  EXPECT_EQ(take.source_start_ms, 24000);  // 2 s into the double-speed slice
  expect_refused(c, "update_audio", R"({"id":"v1","volume":0.2,"boost_db":[1]})", "`boost_db` must be a number");

  // Without slices no timeline time has a source time, so even a start of 0 is refused.
  ToolContext no_slices = tool_context_of(ProjectBuilder().voice_over("v1", 0, 1000).build());
  expect_refused(no_slices, "update_audio", R"({"id":"v1","start_ms":0})", "start is outside the video");
}

// A project with background music but no stored parts acts as if it had one part with the id
// "music". Changing that part has to store it first, or the new values would have nowhere to go.
TEST(AgentAudioTools, UpdateMusicPartStoresTheImpliedPart) {
  ToolContext c = recorded();
  audio_of(c).background_audio_file_name = "Ambient/Soft Pad.m4a";
  auto r =
      call_tool(c, "update_audio",
                R"({"id":"music","volume":1.5,"duration_ms":50,"fade_in_ms":-10,"fade_out_ms":300,"start_ms":-1})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Changed the music");
  auto parts = tracks::read_music_clips(scene_of(c));
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 1u);
  // The limits differ from those of an audio clip: volume stops at 1 instead of 2, and a duration
  // of 50 is raised to 200. Negative fades and starts become 0.
  const vl_project::MusicClip& part = parts->front();
  EXPECT_EQ(part.id, "music");
  EXPECT_EQ(part.volume, 1.0);
  EXPECT_EQ(part.duration_ms, 200);
  EXPECT_EQ(part.fade_in_ms, 0);
  EXPECT_EQ(part.fade_out_ms, 300);
  EXPECT_EQ(part.output_start_ms, 0);
  // No file name of its own means the part goes on playing the project's track.
  EXPECT_FALSE(part.file_name);

  // Muted first, so that the next call shows the part being switched on by a new track although
  // the same call asks for `muted`.
  ASSERT_TRUE(call_tool(c, "update_audio", R"({"id":"music","muted":true})"));
  ASSERT_TRUE(tracks::read_music_clips(scene_of(c))->front().muted);
  ASSERT_TRUE(call_tool(c, "update_audio", R"({"id":"music","muted":true,"track":"calm.mp3"})"));
  EXPECT_EQ(tracks::read_music_clips(scene_of(c))->front().file_name, "calm.mp3");
  EXPECT_FALSE(tracks::read_music_clips(scene_of(c))->front().muted);  // a new track plays
  expect_refused(c, "update_audio", R"({"id":"music","fade_out_ms":"slow"})", "`fade_out_ms` must be a number");
}

// The summary names the track without its folder and adds volume and mute only when they are
// given. A new track without a volume key takes the volume from 0.1 to 0.3; when a volume is
// given, 0.1 is kept as asked, and 5 is lowered to 1.
TEST(AgentAudioTools, SetMusic) {
  const struct {
    const char* input;
    double volume_before;
    const char* summary;
    double volume_after;
  } cases[] = {
      {R"({"track":"music/calm.mp3"})", 0.1, "Music: calm.mp3", 0.3},
      {R"({"track":"music/calm.mp3","volume":0.1})", 0.1, "Music: calm.mp3, music volume 10%", 0.1},
      {R"({"track":"calm.mp3","volume":null})", 0.1, "Music: calm.mp3", 0.1},  // a volume key, even null
      {R"({"volume":5})", 0.5, "music volume 100%", 1},
      {R"({"volume":0.25,"muted":false})", 0.5, "music volume 25%, music on", 0.25},
      {R"({"muted":true})", 0.5, "music muted", 0.5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.input);
    ToolContext c = recorded();
    audio_of(c).background_audio_file_name = "old.m4a";
    audio_of(c).background_audio_volume = k.volume_before;
    audio_of(c).mute_background_audio = true;
    auto r = call_tool(c, "set_music", k.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->content, R"({"ok":true})");
    EXPECT_EQ(r->summary, k.summary);
    EXPECT_DOUBLE_EQ(audio_of(c).background_audio_volume, k.volume_after);
  }

  ToolContext c = recorded();
  audio_of(c).background_audio_file_name = "old.m4a";
  vl_project::MusicClip own;
  // The part gets a file other than the project's, so the checks below can tell whether a call
  // touched the parts or only the project's settings.
  own.id = "p1", own.duration_ms = 3000, own.file_name = "other.mp3";
  tracks::write_music_clips(scene_of(c), std::vector{own});
  ASSERT_TRUE(call_tool(c, "set_music", R"({"muted":false})"));
  EXPECT_EQ(tracks::read_music_clips(scene_of(c))->front().file_name, "other.mp3");  // no track, parts untouched
  ASSERT_TRUE(call_tool(c, "set_music", R"({"track":"new.mp3"})"));
  EXPECT_EQ(audio_of(c).background_audio_file_name, "new.mp3");
  EXPECT_FALSE(audio_of(c).mute_background_audio);
  EXPECT_FALSE(tracks::read_music_clips(scene_of(c))->front().file_name);  // every part plays the new track
  expect_refused(c, "set_music", "{}", "give a track, volume or muted");
  // A track or `muted` of the wrong kind counts as not given, which leaves this call with nothing
  // to do. A volume of the wrong kind is an error instead.
  expect_refused(c, "set_music", R"({"track":7,"muted":"yes"})", "give a track, volume or muted");
  expect_refused(c, "set_music", R"({"track":"x.mp3","volume":"loud"})", "`volume` must be a number");

  // A null track means removal, unlike a missing one, which leaves the music alone. Removal is
  // decided before the volume is read, so the text there causes no error.
  auto r = call_tool(c, "set_music", R"({"track":null,"volume":"ignored"})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Removed the music");
  EXPECT_FALSE(audio_of(c).background_audio_file_name);
  // The parts go along with the track, since they would have nothing to play.
  EXPECT_FALSE(scene_of(c).extra.contains("vlMusicClips"));
  r = call_tool(c, "set_music", R"({"track":null})");  // with no music at all, still an answer
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Removed the music");
}

// A new part needs something to play: its own track or the project's. With neither, the call is
// refused.
TEST(AgentAudioTools, AddMusic) {
  ToolContext c = recorded();
  expect_refused(c, "add_music", R"({"start_ms":2000,"end_ms":4000})",
                 "there is no music yet: give a track (get_options music)");
  // Without music, the track becomes the project's and plays only in the new part.
  audio_of(c).background_audio_volume = 0.05;
  // The end is held to the timeline, so 90000 becomes 15000 and the part lasts 15000 - 2000 =
  // 13000 ms.
  auto r = call_tool(c, "add_music", R"({"start_ms":2000,"end_ms":90000,"track":"Ambient/Soft Pad.m4a"})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Music 0:02.0 \u2013 0:15.0");  // held to the 15 s timeline
  EXPECT_EQ(audio_of(c).background_audio_file_name, "Ambient/Soft Pad.m4a");
  // Raised from 0.05, as set_music does for a new track given without a volume.
  EXPECT_EQ(audio_of(c).background_audio_volume, 0.3);
  auto parts = tracks::read_music_clips(scene_of(c));
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 1u);
  // The id is made during the call, so the expected answer is put together from the stored part.
  EXPECT_EQ(r->content, R"({"id":")" + parts->front().id + R"("})");
  EXPECT_EQ(parts->front().output_start_ms, 2000);
  EXPECT_EQ(parts->front().duration_ms, 13000);
  // The track went to the project, so the part needs no file name. When the project already has
  // music, the part keeps the given track itself, as "sting.mp3" shows below.
  EXPECT_FALSE(parts->front().file_name);
  EXPECT_EQ(parts->front().fade_in_ms, 1000);
  EXPECT_FALSE(parts->front().volume);

  // With music over the whole timeline, the implied part is stored beside the new one.
  ToolContext whole = recorded();
  audio_of(whole).background_audio_file_name = "bed.mp3";
  ASSERT_TRUE(call_tool(whole, "add_music", R"({"start_ms":1000,"end_ms":3000,"track":"sting.mp3"})"));
  parts = tracks::read_music_clips(scene_of(whole));
  ASSERT_TRUE(parts);
  // Storing only the new part would cut the music down to its two seconds. The first entry
  // therefore keeps the old music over the full 15000 ms.
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].id, "music");
  EXPECT_EQ((*parts)[0].duration_ms, 15000);
  EXPECT_EQ((*parts)[1].file_name, "sting.mp3");
  EXPECT_EQ(audio_of(whole).background_audio_file_name, "bed.mp3");

  // 150 ms is below the shortest part. The next range is long enough as written but starts after
  // the 15 s timeline ends, so nothing of it is left once it is held to the video.
  expect_refused(whole, "add_music", R"({"start_ms":2000,"end_ms":2150})", "the range is too short for music");
  expect_refused(whole, "add_music", R"({"start_ms":20000,"end_ms":30000})", "the range is too short for music");
  expect_refused(whole, "add_music", R"({"start_ms":2000})", "`end_ms` must be a number");
}

}  // namespace audio_tools_test
