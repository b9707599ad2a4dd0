// A package on disk with a voice-over take and a 30 s music file, exported as its encoder
// inputs with real ffprobe.

#include "vl_export/audio_inputs.h"

#include "test_package.h"
#include "vl_project/music_clips.h"

#include <gtest/gtest.h>

namespace vl_export {
namespace {

namespace fs = std::filesystem;
using testing::TestPackage;

// source_ms is the place in the recording where the take begins to play, not a place inside its
// own file; that one is file_offset_ms, which a caller sets afterwards.
vl_project::VoiceOver take(std::string id, std::string file_name, double source_ms, double duration_ms) {
  vl_project::VoiceOver v;
  v.id = std::move(id);
  v.file_name = std::move(file_name);
  v.source_start_ms = source_ms;
  v.voiceover_duration_ms = duration_ms;
  return v;
}

vl_project::MusicClip part(std::string id, double start, double duration, double offset) {
  vl_project::MusicClip m;
  m.id = std::move(id);
  m.output_start_ms = start;
  m.duration_ms = duration;
  m.file_offset_ms = offset;
  m.fade_in_ms = 0;
  m.fade_out_ms = 400;
  return m;
}

// Builds one 15 s timeline holding both usable and unusable takes and music parts, so each test
// can check what is kept and where it lands.
class ExportPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tone in outside.wav really exists, so a take that reached beyond the voiceovers folder
    // would show up as an extra input. folder.wav exists too, but as a directory.
    testing::make_tone(package.dir() / "voiceovers" / "take.wav", 5);
    testing::make_tone(package.dir() / "outside.wav", 1);
    fs::create_directories(package.dir() / "voiceovers" / "folder.wav");
    testing::make_tone(package.dir() / "assets" / "music.m4a", 30);

    vl_project::Project& p = package.project_value;
    p.config.audio.background_audio_file_name = "music.m4a";
    p.config.audio.microphone_audio_preset = "podcast";
    vl_project::Scene scene;
    // [0, 10000] plays 0..10000; [10000, 15000] plays 20000..30000 twice as fast.
    vl_project::Slice a;
    a.id = "a";
    a.source_end_ms = 10000;
    vl_project::Slice b;
    b.id = "b";
    b.source_start_ms = 20000;
    b.source_end_ms = 30000;
    // A source time in this slice plays at 10000 + (source - 20000) * 0.5.
    b.time_scale = 0.5;
    scene.slices = {a, b};
    // Reads 1500 to 4500 of its file, the offset plus the 3000 duration, and starts at 2000 on the
    // timeline because the first slice plays at normal speed.
    vl_project::VoiceOver boosted = take("v1", "take.wav", 2000, 3000);
    boosted.file_offset_ms = 1500;
    boosted.boost_db = 3;
    boosted.volume = 0.8;
    vl_project::VoiceOver disabled = take("off", "take.wav", 0, 1000);
    disabled.is_disabled = true;
    // Only v1 and late become inputs. The others are missing, a directory, disabled, or named by a
    // path whose last part is not in the voiceovers folder.
    scene.voice_overs = {boosted, take("gone", "deleted.wav", 100, 500), take("folder", "folder.wav", 100, 500),
                         take("escape", "../outside.wav", 100, 500), take("absolute", (package.dir() / "outside.wav").string(), 100, 500),
                         disabled, take("late", "take.wav", 24000, 10000)};
    vl_project::MusicClip missing = part("missing", 0, 1000, 0);
    missing.file_name = "nowhere.m4a";
    vl_project::MusicClip quiet = part("quiet", 0, 1000, 0);
    quiet.volume = 0.5;
    quiet.file_name = "sub/music.m4a";
    // wrap and back start outside the 30 s file, so their offsets have to be wrapped into it. tail
    // would run to 24500, past the timeline's end at 15000.
    vl_project::tracks::write_music_clips(
        scene, std::vector{part("wrap", 0, 5000, 70000), part("back", 5000, 5000, -5000), missing, quiet,
                           part("tail", 14500, 10000, 0)});
    p.scenes.push_back(std::move(scene));
    package.update_segments();
  }

  TestPackage package{"export_package"};
};

TEST_F(ExportPackage, CollectsTakesAndMusicWithTheirOffsets) {
  testing::CountingProbe probe;
  const auto inputs = collect_audio_inputs(package, probe);
  ASSERT_EQ(inputs.size(), 6u);  // no recording files: two takes, four music parts

  const fs::path take_file = package.dir() / "voiceovers" / "take.wav";
  AudioInput voice;
  voice.start_ms = 1500;
  voice.end_ms = 4500;
  voice.path = take_file.string();
  // The boost of 3 appears as volume=3.0dB inside the chain, followed by its own compressor and
  // limiter, while the take's volume of 0.8 stays out of the filter in its own field.
  voice.filter =
      "highpass=f=80,afftdn=nr=18:nf=-30:tn=1,equalizer=f=3500:t=q:w=1.2:g=3,"
      "acompressor=threshold=-20dB:ratio=3.5:attack=5:release=150:makeup=6,alimiter=limit=0.89,"
      "volume=3.0dB,acompressor=threshold=-10dB:ratio=4:knee=6:attack=5:release=150,"
      "alimiter=limit=0.89:attack=5:release=100:level=disabled";
  voice.volume = 0.8;
  voice.delay_ms = 2000;
  EXPECT_EQ(inputs[0], voice);
  // Source 24000 plays at 12000 and is cut at the timeline end, 15000.
  EXPECT_EQ(inputs[1].delay_ms, 12000);
  EXPECT_EQ(inputs[1].start_ms, 0);
  EXPECT_EQ(inputs[1].end_ms, 3000);

  const std::string music = (package.dir() / "assets" / "music.m4a").string();
  struct Want {
    std::optional<double> start;
    double delay;
    double volume;
    std::string filter;
  };
  // Starts are offsets modulo 30000: 70000 gives 10000 and -5000 gives 25000, while a zero offset
  // gives no start. Fades begin 400 ms before the part's own end, so tail is trimmed to 0.5 s but
  // its fade still counts from 10000 and stands at 9.6 s.
  const Want kWant[] = {
      {10000, 0, 0.05, "atrim=duration=5.000"},  // the next part joins it: no fade
      {25000, 5000, 0.05, "atrim=duration=5.000,afade=t=out:st=4.600:d=0.400"},
      {std::nullopt, 0, 0.5, "atrim=duration=1.000,afade=t=out:st=0.600:d=0.400"},
      {std::nullopt, 14500, 0.05, "atrim=duration=0.500,afade=t=out:st=9.600:d=0.400"},
  };
  for (std::size_t i = 0; i < std::size(kWant); ++i) {
    SCOPED_TRACE(i);
    // The music follows the two takes, in the order the parts were written, with the missing one
    // left out.
    const AudioInput& in = inputs[2 + i];
    EXPECT_EQ(in.path, music);
    // Stops before the next line dereferences an empty start.
    ASSERT_TRUE(!kWant[i].start || in.start_ms);
    if (kWant[i].start) EXPECT_NEAR(*in.start_ms, *kWant[i].start, 1e-6);
    else EXPECT_EQ(in.start_ms, std::nullopt);
    EXPECT_EQ(in.end_ms, std::nullopt);
    EXPECT_EQ(in.delay_ms, kWant[i].delay);
    EXPECT_EQ(in.volume, kWant[i].volume);
    EXPECT_EQ(in.filter, kWant[i].filter);
    EXPECT_TRUE(in.looped);
    EXPECT_EQ(in.tempo, 1);
  }
  // Four parts of one file, one probe; the part without a file is never probed.
  EXPECT_EQ(probe.calls.size(), 1u);
  EXPECT_EQ(probe.calls[music], 1);
}

// A take's name is read by the one rule of the editor's playback, waveform and transcription:
// its last part inside the voiceovers folder, so the export plays what the editor played.
TEST_F(ExportPackage, ATakeIsTheFileTheEditorPlays) {
  package.project_value.scenes.back().voice_overs = {take("nested", "sub/take.wav", 0, 1000),
                                                     take("escape", "../../take.wav", 0, 1000)};
  testing::CountingProbe probe;
  const auto inputs = collect_audio_inputs(package, probe);
  const std::string take_file = (package.dir() / "voiceovers" / "take.wav").string();
  // The fixture's music parts are still collected after the takes, so only a minimum is checked
  // before indexing.
  ASSERT_GE(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].path, take_file);
  EXPECT_EQ(inputs[1].path, take_file);
}

}  // namespace
}  // namespace vl_export
