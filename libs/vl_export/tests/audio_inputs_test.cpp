/*
 * Checks the list of audio inputs that collect_audio_inputs builds from a package: which files are
 * played, the part of each, its delay on the output and its filter. The tests set a scene through
 * a helper that also refreshes the segments, then change tracks or settings on the same package
 * and collect again. The recording paths name files that the tests never create, while the music
 * test puts real files in the package's assets folder.
 */
#include "vl_export/audio_inputs.h"

#include "test_package.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"

#include <gtest/gtest.h>

namespace vl_export {
namespace {

using testing::TestPackage;
using vl_project::AudioClip;
using vl_project::AudioClipTrack;

vl_project::Slice slice(std::string id, double start, double end) {
  vl_project::Slice s;
  s.id = std::move(id);
  s.source_start_ms = start;
  s.source_end_ms = end;
  return s;
}

// The source starts at 100, apart from the output start, so a mix-up of the two times shows in the
// results.
AudioClip stored_clip(std::string id, AudioClipTrack track, double start, double length) {
  AudioClip c;
  c.id = std::move(id);
  c.track = track;
  c.output_start_ms = start;
  c.source_start_ms = 100;
  c.source_end_ms = 100 + length;
  return c;
}

// A package whose first scene holds the slices.
void set_scene(TestPackage& package, std::vector<vl_project::Slice> slices) {
  package.project_value.scenes.assign(1, vl_project::Scene());
  package.project_value.scenes[0].slices = std::move(slices);
  package.update_segments();
}

TEST(ExportAudioInputs, RecordingAudioPerFileOfItsTrack) {
  TestPackage package("recording_audio");
  set_scene(package, {slice("a", 0, 1000), slice("tiny", 5000, 5001), slice("b", 8000, 8001.5)});
  package.project_value.config.audio.microphone_audio_preset = "noise-reduction";
  package.microphone = {"/rec/mic-0.m4a", "/rec/mic-1.m4a"};
  // Two files for each of the two slices that are long enough give four inputs, ordered by slice
  // and then by file.
  auto inputs = collect_audio_inputs(package);
  ASSERT_EQ(inputs.size(), 4u);  // the 1 ms slice makes none, the 1.5 ms one does
  AudioInput want;
  want.start_ms = 0;
  want.end_ms = 1000;
  want.path = "/rec/mic-0.m4a";
  want.filter = "highpass=f=80,afftdn=nr=18:nf=-30:tn=1";
  EXPECT_EQ(inputs[0], want);
  // The second file differs from the first only in its path: same part, same filter.
  want.path = "/rec/mic-1.m4a";
  EXPECT_EQ(inputs[1], want);
  // Slice b starts after 1000 + 1 ms: the tiny slice gives no input but still takes its time on
  // the timeline.
  EXPECT_EQ(inputs[2].delay_ms, 1001);
  EXPECT_EQ(inputs[2].start_ms, 8000);

  package.project_value.config.audio.mute_microphone = true;
  EXPECT_TRUE(collect_audio_inputs(package).empty());
}

// A recording paused and resumed has a file a session: each plays the part of a clip that its
// session recorded, read from the file's own start and placed where that part plays.
TEST(ExportAudioInputs, EachSessionFilePlaysWhereItsSessionLies) {
  TestPackage package("session_files");
  set_scene(package, {slice("first", 0, 200), slice("a", 1000, 4500)});
  package.microphone = {"/rec/mic-0.m4a", "/rec/mic-1.m4a"};
  package.microphone_span_list = {{0, 3000}, {3000, 2100}};
  struct Piece {
    std::string path;
    double from, to, delay;
  };
  const auto pieces = [&] {
    std::vector<Piece> out;
    // Start and end are read without a check, so each input collected here must have both set.
    for (const AudioInput& in : collect_audio_inputs(package)) out.push_back({in.path, *in.start_ms, *in.end_ms, in.delay_ms});
    return out;
  };
  auto got = pieces();
  ASSERT_EQ(got.size(), 3u);  // the first clip lies in the first session only
  // The second clip covers 1000..4500 and the first session ends at 3000. Its first 2000 ms come
  // from mic-0 at delay 200; the remaining 1500 ms start at 0 in mic-1, at delay 200 + 2000 =
  // 2200.
  const Piece want[] = {{"/rec/mic-0.m4a", 0, 200, 0}, {"/rec/mic-0.m4a", 1000, 3000, 200}, {"/rec/mic-1.m4a", 0, 1500, 2200}};
  // The loop indexes want by the size of got, which is why the count is asserted first.
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].path, want[i].path) << i;
    EXPECT_DOUBLE_EQ(got[i].from, want[i].from) << i;
    EXPECT_DOUBLE_EQ(got[i].to, want[i].to) << i;
    EXPECT_DOUBLE_EQ(got[i].delay, want[i].delay) << i;
  }
  // At half speed the first session's 2 s of the clip take 4 s of the output.
  package.project_value.scenes[0].slices[1].time_scale = 2;
  package.update_segments();
  got = pieces();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_DOUBLE_EQ(got[2].delay, 200 + 2000 * 2.0);
}

TEST(ExportAudioInputs, StoredClipsOfTracksThatHaveFiles) {
  TestPackage package("stored_clips");
  set_scene(package, {slice("a", 0, 60000)});
  AudioClip boosted = stored_clip("boosted", AudioClipTrack::SystemAudio, 500, 2000);
  boosted.boost_db = 6;
  boosted.speed = 2;
  AudioClip silent = stored_clip("silent", AudioClipTrack::SystemAudio, 0, 2000);
  silent.volume = 0;
  AudioClip muted = stored_clip("muted", AudioClipTrack::Microphone, 0, 2000);
  muted.muted = true;
  vl_project::tracks::write_audio_clips(
      package.project_value.scenes[0],
      std::vector{stored_clip("mic", AudioClipTrack::Microphone, 0, 1000), boosted, silent, muted,
                  stored_clip("plain", AudioClipTrack::SystemAudio, 0, 1000)});
  package.microphone = {"/rec/mic.m4a"};

  // No system-audio files: only the microphone clip, whatever the stored clips say.
  auto mic_only = collect_audio_inputs(package);
  // Of the two microphone clips the muted one gives no input.
  ASSERT_EQ(mic_only.size(), 1u);
  EXPECT_EQ(mic_only[0].path, "/rec/mic.m4a");
  EXPECT_EQ(mic_only[0].filter, std::nullopt);  // the "voice" preset has no chain

  package.system_audio = {"/rec/system.m4a"};
  auto inputs = collect_audio_inputs(package);
  // These are the microphone clip, boosted and plain; silent has a volume of 0 and is dropped.
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[1].path, "/rec/system.m4a");
  EXPECT_EQ(inputs[1].filter,
            "volume=6.0dB,acompressor=threshold=-10dB:ratio=4:knee=6:attack=5:release=150,"
            "alimiter=limit=0.89:attack=5:release=100:level=disabled");
  EXPECT_EQ(inputs[1].tempo, 2);
  EXPECT_EQ(inputs[1].delay_ms, 500);
  EXPECT_EQ(inputs[1].start_ms, 100);
  // Start and end stay in source time: 100 + 2000 = 2100, not halved by the speed of 2, which goes
  // into tempo.
  EXPECT_EQ(inputs[1].end_ms, 2100);
  EXPECT_EQ(inputs[2].filter, std::nullopt);  // system audio without a boost
}

TEST(ExportAudioInputs, MusicNeedsABackgroundFile) {
  TestPackage package("no_background");
  set_scene(package, {slice("a", 0, 10000)});
  testing::make_tone(package.dir() / "assets" / "song.wav", 1);
  vl_project::MusicClip part;
  part.id = "m";
  part.duration_ms = 5000;
  part.file_name = "song.wav";
  vl_project::tracks::write_music_clips(package.project_value.scenes[0], std::vector{part});
  // The song exists and the clip names it, yet no input comes of it while the project has no
  // background file.
  EXPECT_TRUE(collect_audio_inputs(package).empty());

  // A file ffprobe cannot read still plays, from its start.
  package.project_value.config.audio.background_audio_file_name = "notes.wav";
  testing::write_text(package.dir() / "assets" / "notes.wav", "not audio");
  vl_project::tracks::write_music_clips(package.project_value.scenes[0], std::nullopt);
  testing::CountingProbe probe;
  auto inputs = collect_audio_inputs(package, probe);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].start_ms, std::nullopt);
  EXPECT_TRUE(inputs[0].looped);
  EXPECT_EQ(inputs[0].volume, 0.05);
  // The timeline lasts 10 s, so the fade out of 1 s starts at 9.
  EXPECT_EQ(inputs[0].filter, "atrim=duration=10.000,afade=t=in:st=0:d=1.000,afade=t=out:st=9.000:d=1.000");

  package.project_value.config.audio.mute_background_audio = true;
  EXPECT_TRUE(collect_audio_inputs(package, probe).empty());
}

TEST(ExportAudioInputs, NoScenesNoInputs) {
  TestPackage package("no_scenes");
  package.microphone = {"/rec/mic.m4a"};
  EXPECT_TRUE(collect_audio_inputs(package).empty());
}

}  // namespace
}  // namespace vl_export
