/*
 * Runs the whole voice-making job on real WAV files that ffmpeg writes into the test's own
 * folders, then reads the finished voice back from disk. Recordings go in as paths; `make_voice`
 * trims and joins them into a long track and a shorter reference, and returns the id by which the
 * folder, the list entry and the samples are found. Lengths are compared as sample counts, which
 * shows exactly what was trimmed, cut or joined.
 */
#include "vl_services/make_voice.h"

#include "../../vl_tts/tests/run_program.h"
#include "vl_json/text_reader.h"
#include "vl_services/voice_previews.h"
#include "voice_folders.h"

#include <gtest/gtest.h>

namespace vl_services::my_voice {
namespace {

namespace fs = std::filesystem;

class MakeVoiceJob : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    // The base sets up the folders first and is torn down last, so `root_` is there for as long as
    // a test uses it.
    VoiceFolders::SetUp();
    ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
  }
  void TearDown() override {
    ::unsetenv("VL_WHISPER_MODELS");
    VoiceFolders::TearDown();
  }
  // A 24 kHz mono WAV of `seconds` made by ffmpeg from the expression (of t).
  fs::path tone(const std::string& name, double seconds, const std::string& expression = "0.5") {
    const fs::path p = root_ / (name + ".wav");
    auto r = vl_tts::testing::run_program({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "aevalsrc=" + expression + ":s=24000:d=" + std::to_string(seconds),
                                           "-c:a", "pcm_s16le", p.string()});
    EXPECT_TRUE(r && r->exit_code == 0) << name;
    return p;
  }
  // Takes 44 bytes of header and 2 bytes per mono sample: 4 s at 24 kHz is 192,044 bytes, giving
  // 96,000.
  static std::size_t wav_samples(const fs::path& p) { return (fs::file_size(p) - 44) / 2; }
};

TEST_F(MakeVoiceJob, ThreeRecordingsOfFourSecondsMakeAVoice) {
  // Quiet starts and ends are trimmed; a piece of 0.8 s is dropped without a gap.
  const std::vector<fs::path> recordings = {tone("a", 4.5, "if(lt(t\\,0.5)\\,0\\,0.5)"), tone("short", 0.8),
                                            tone("b", 4.5, "if(gte(t\\,4)\\,0\\,0.25)"), tone("c", 4)};
  std::vector<int> stages;
  std::vector<float> reading;
  auto id = make_voice({recordings, "Anna", std::nullopt, false},
                       {[&](int s) { stages.push_back(s); }, {}, [&](float f) { reading.push_back(f); }});
  ASSERT_TRUE(id) << id.error();
  EXPECT_TRUE(id->starts_with("my_voice:"));
  EXPECT_EQ(stages, (std::vector<int>{0, 1}));
  ASSERT_FALSE(reading.empty());
  EXPECT_FLOAT_EQ(reading.back(), 1.0f);

  const fs::path dir = *voice_dir(*id);
  // Three kept pieces have two gaps between them; a third gap would mean the dropped piece had
  // left its own.
  EXPECT_EQ(wav_samples(dir / "recordings.wav"), 3u * 96'000 + 2 * kJoinGap);
  EXPECT_EQ(wav_samples(dir / "reference.wav"), 3u * 96'000 + 2 * kJoinGap);
  const std::vector<MyVoice> voices = list_voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].id, *id);
  EXPECT_EQ(voices[0].name, "Anna");
  // 12 s of tone plus the two gaps. This is under the 15 s limit of the reference, which is why
  // both files above have the same length.
  EXPECT_EQ(voices[0].seconds, 12.6);
  EXPECT_TRUE(voices[0].created_at.ends_with("+00:00")) << voices[0].created_at;
  EXPECT_TRUE(fs::exists(*narration::preview_path(*id, voices[0].created_at)));
  // The quieter recording was raised with the rest to the same peak.
  auto samples = reference_samples(*id);
  ASSERT_TRUE(samples);
  // The tones are constant positive values, so the largest sample is the peak without taking
  // absolute values.
  EXPECT_NEAR(*std::max_element(samples->begin(), samples->end()), 0.89f, 1e-3);
  // No folder with the "-new" ending may remain beside the finished voice.
  EXPECT_FALSE(fs::exists(dir.string() + "-new"));
}

TEST_F(MakeVoiceJob, TooLittleSpeechIsRefusedWithRoundedSeconds) {
  const std::vector<fs::path> recordings = {tone("a", 3.2), tone("b", 3.2), tone("c", 3.2)};
  // 3 × 3.2 s is 9.6 s, which rounds to 10 in the text but is refused on the unrounded value. The
  // joining gaps do not count as voice: with them the total would pass 10 s.
  EXPECT_EQ(make_voice({recordings, "Anna", std::nullopt, false}).error(),
            "These recordings have 10 s of voice; at least 10 s are needed (about 20 s sounds best). Record more, or "
            "pick more takes.");
  // `rfind` from position 0 is a prefix test; the reason after the colon is left open.
  EXPECT_EQ(make_voice({{root_ / "missing.wav"}, "Anna", std::nullopt, false}).error().rfind(
                "Could not read " + (root_ / "missing.wav").string() + ": ", 0),
            0u);
  EXPECT_TRUE(list_voices().empty());
}

TEST_F(MakeVoiceJob, LongRecordingsAreCutAtNinetySecondsAndLaterOnesNotRead) {
  const fs::path minute = tone("minute", 60);
  // Two minutes already exceed the limit, so the third path, which does not exist, must not be
  // opened: reading it would fail the job.
  auto id = make_voice({{minute, minute, root_ / "never-read.wav"}, "Long", std::nullopt, false});
  ASSERT_TRUE(id) << id.error();
  const fs::path dir = *voice_dir(*id);
  EXPECT_EQ(wav_samples(dir / "recordings.wav"), kLongestTrack);
  EXPECT_EQ(wav_samples(dir / "reference.wav"), kLongestReference);
  // The stored seconds describe the reference, not the longer joined track.
  EXPECT_EQ(MyVoice::load(*id)->seconds, 15.0);
}

TEST_F(MakeVoiceJob, MakingAgainKeepsTheIdAndAFailureKeepsTheOldVoice) {
  // One recording is enough; the minimum applies to the total length and not to the number of
  // files.
  const std::vector<fs::path> recordings = {tone("a", 12)};
  auto first = make_voice({recordings, "First", std::nullopt, false});
  ASSERT_TRUE(first) << first.error();
  const fs::path dir = *voice_dir(*first);
  write(dir / "stray.txt", "from the old voice");

  auto failed = make_voice({{root_ / "missing.wav"}, "Second", *first, false});
  ASSERT_FALSE(failed);
  EXPECT_EQ(MyVoice::load(*first)->name, "First");
  EXPECT_EQ(wav_samples(dir / "recordings.wav"), 12u * 24'000);

  // 11 s instead of 12 lets the sample count tell the new recording from the old one.
  auto again = make_voice({{tone("b", 11)}, "Second", *first, false});
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(MyVoice::load(*first)->name, "Second");
  EXPECT_EQ(wav_samples(dir / "recordings.wav"), 11u * 24'000);
  EXPECT_FALSE(fs::exists(dir / "stray.txt"));  // the whole folder was replaced
  // Passing an existing id replaces that voice instead of adding a second.
  EXPECT_EQ(list_voices().size(), 1u);

  // An id whose folder name is not plain gets a new one.
  auto other = make_voice({{tone("c", 11)}, "Third", std::string("my_voice:ab-1"), false});
  ASSERT_TRUE(other);
  EXPECT_NE(*other, "my_voice:ab-1");
}

}  // namespace
}  // namespace vl_services::my_voice
