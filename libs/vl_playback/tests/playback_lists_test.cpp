// What the playback engine decodes and plays of a project: the music parts' files and gains,
// the takes' keys and files, and the recorded audio's boost levels.
#include "music_lists.h"
#include "recorded_boost_levels.h"
#include "voice_over_decode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace vl_playback {
namespace {

namespace fs = std::filesystem;
// NaN equals nothing, itself included, so it serves as an input here and the expected values hold
// the 0 it turns into.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An empty `file` or `volume` stands for a part that takes the project's background file or volume
// instead of its own.
vl_project::MusicClip part(std::string id, std::optional<std::string> file, std::optional<double> volume,
                           bool muted = false) {
  vl_project::MusicClip p;
  p.id = std::move(id);
  p.file_name = std::move(file);
  p.volume = volume;
  p.muted = muted;
  return p;
}

TEST(PlaybackLists, MusicPlaysEachPartsFileAtItsGain) {
  vl_project::Config config;
  config.audio.background_audio_volume = 0.25;
  // One part with its own file and volume, one that relies on the background settings, and one
  // muted: the three cases that the lists treat differently.
  const std::vector parts = {part("own", "own.mp3", 0.5), part("background", std::nullopt, std::nullopt),
                             part("muted", "m.mp3", 0.9, true)};
  // Fades belong to parts by index, so the first part gets {1000, 0}.
  const std::vector<FadePair> fades = {{1000, 0}, {0, 0}, {0, 1000}};

  // Without a background file the part without its own file plays nothing and is not decoded.
  auto entries = music_playback_entries(parts, fades, config);
  // The muted part keeps its entry with gain 0; only the part without any file is left out, which
  // puts the muted one at index 1.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (MusicPlaybackEntry{parts[0], "own.mp3", {1000, 0}, 0.5f}));
  EXPECT_EQ(entries[1].gain, 0.0f);
  // Muting does not spare the decode: m.mp3 is listed although its gain is 0.
  EXPECT_EQ(music_files_to_decode(parts, config, {}), (std::vector<std::string>{"own.mp3", "m.mp3"}));

  config.audio.background_audio_file_name = "bed.mp3";
  entries = music_playback_entries(parts, fades, config);
  // The background part now has a file and takes its place between the others, so index 1 means a
  // different part than before.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].file, "bed.mp3");
  EXPECT_EQ(entries[1].gain, 0.25f);
  // The last argument names what is already decoded, so own.mp3 drops out while the rest keep the
  // parts' order.
  EXPECT_EQ(music_files_to_decode(parts, config, {"own.mp3"}), (std::vector<std::string>{"bed.mp3", "m.mp3"}));

  config.audio.mute_background_audio = true;  // every part silent, even one with its own volume
  for (const auto& e : music_playback_entries(parts, fades, config)) EXPECT_EQ(e.gain, 0.0f);
}

vl_project::VoiceOver take(std::string file, double boost) {
  vl_project::VoiceOver v;
  v.file_name = std::move(file);
  v.boost_db = boost;
  return v;
}

TEST(PlaybackLists, VoiceOverKeysCarryTheClampedBoost) {
  // The boosts lie above the range, below it, inside it and at NaN; the last two takes must yield
  // no key, one for its empty name and one because it is already decoded.
  const auto keys = voice_over_decode_keys(
      {take("a.wav", 30), take("b.wav", -3), take("c.wav", 6), take("d.wav", kNaN), take("", 6),
       take("done.wav", 0)},
      {"done.wav"});
  // 30 is cut to 24, while -3 and NaN both become 0 and so leave the bare file name as the key.
  EXPECT_EQ(keys, (std::vector<VoiceOverDecodeKey>{{"a.wav@24.0dB", "a.wav", 24},
                                                  {"b.wav", "b.wav", 0},
                                                  {"c.wav@6.0dB", "c.wav", 6},
                                                  {"d.wav", "d.wav", 0}}));
}

TEST(PlaybackLists, VoiceOverFilesStayInsideTheVoiceoversFolder) {
  const fs::path package = fs::path(VL_TEST_TMP) / "shared_helpers" / "demo.vorelle";
  // Files left by an earlier run could make a missing take look present.
  fs::remove_all(package);
  fs::create_directories(package / "voiceovers");
  // x.wav really exists beside the voiceovers folder, so the names that lead out of it are refused
  // for where they point and not for want of a file. Only existence is checked, so the content
  // need not be audio.
  for (const fs::path& p : {package / "voiceovers" / "take.wav", package / "x.wav"}) std::ofstream(p) << "RIFF";
  // The first and last keys carry a boost; missing.wav appears at two levels to show that its name
  // is reported once.
  const std::vector<VoiceOverDecodeKey> keys = {{"take.wav@6.0dB", "take.wav", 6},
                                               {"missing.wav", "missing.wav", 0},
                                               {"../x.wav", "../x.wav", 0},
                                               {"abs", (package / "x.wav").string(), 0},
                                               {"missing.wav@6.0dB", "missing.wav", 6}};
  const auto found = voice_over_decode_files(keys, package, "noise-reduction");
  // A missing take is told once for its two levels; the names leading out find no file inside.
  EXPECT_EQ(found.missing, (std::vector<std::string>{"missing.wav", "../x.wav", (package / "x.wav").string()}));
  const auto& files = found.files;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].key, "take.wav@6.0dB");
  EXPECT_EQ(files[0].path, package / "voiceovers" / "take.wav");
  ASSERT_TRUE(files[0].filter);  // the preset's chain with the take's boost
  EXPECT_TRUE(files[0].filter->starts_with("highpass=f=80,afftdn=nr=18:nf=-30:tn=1,"));
  EXPECT_NE(files[0].filter->find("volume=6.0dB"), std::string::npos);
  // At 0 dB the "voice" preset needs no filter, so the plain file is decoded.
  EXPECT_EQ(voice_over_decode_files({{"take.wav", "take.wav", 0}}, package, "voice").files[0].filter, std::nullopt);
}

// Sets just the two fields that recorded_boost_levels reads.
vl_engine::AudioItem item(vl_project::AudioClipTrack track, double boost) {
  vl_engine::AudioItem i;
  i.track = track;
  i.boost_db = boost;
  return i;
}

TEST(PlaybackLists, RecordedBoostLevelsMergeLevelsWithinFiveHundredthsOfADecibel) {
  using T = vl_project::AudioClipTrack;
  const RecordedSource mic{"mic.m4a", true}, system{"system.m4a", false};
  // 3.04 lies 0.04 from 3.00 and merges into it. 3.06 lies 0.06 from 3.00 and stays, since the
  // dropped 3.04 is no longer there to compare with. 0.04 merges into the 0 dB that each source
  // starts with.
  const auto levels = recorded_boost_levels(
      {mic, system}, {item(T::Microphone, 3.00), item(T::SystemAudio, 9), item(T::Microphone, 3.04),
                      item(T::Microphone, 3.06), item(T::Microphone, 0.04)},
      "system");
  // The 9 dB of the system item must not appear under the microphone, nor the microphone's levels
  // under the system file.
  EXPECT_EQ(levels, (std::vector<RecordedBoostLevel>{{mic, "voice", 0},
                                                    {mic, "voice", 3.00},
                                                    {mic, "voice", 3.06},
                                                    {system, "system", 0},
                                                    {system, "system", 9}}));
}

}  // namespace
}  // namespace vl_playback
