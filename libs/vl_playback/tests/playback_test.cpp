#include "playback_decode.h"
#include "playback_fixture.h"
#include "vl_media/audio/voice_cleanup_filter.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"
#include "vl_core/testing/dir_lock.h"
#include "vl_playback/show_delay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vl_playback {
namespace {

namespace fs = std::filesystem;
using testing::decoded;
using testing::make_tone;
using testing::reference;
using testing::SteppedPlayback;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Tones made once per run, shared by the test processes that run at once: the recording's
// microphone (437 Hz, 4 s), a take (553 Hz, 2 s), a second take (661 Hz, 2 s) and the music
// (331 Hz, 4 s). Their frequencies repeat after no whole number of milliseconds below a
// second, so a frame read from the wrong place shows.
struct Tones {
  fs::path folder = fs::path(VL_TEST_TMP) / "media" / "playback-tones";
  fs::path mic = folder / "mic-437.wav", take = folder / "take-553.wav", other_take = folder / "other-661.wav",
           music = folder / "music-331.wav";
};
const Tones& tones() {
  static const Tones t = [] {
    Tones t;
    fs::create_directories(t.folder);
    vl::testing::DirLock lock(t.folder);
    for (const auto& [file, hz, seconds] : {std::tuple{t.mic, 437, 4}, std::tuple{t.take, 553, 2},
                                            std::tuple{t.other_take, 661, 2}, std::tuple{t.music, 331, 4}})
      if (!fs::exists(file)) make_tone(file, hz, seconds);
    return t;
  }();
  return t;
}

// A package whose voiceovers and assets folders hold the tones, and a project of one slice
// over `timeline_ms` of the recording.
struct MixFixture {
  explicit MixFixture(const std::string& name, double timeline_ms = 12000) {
    package = vl_session::testing::scratch_dir(name) / "p.vorelle";
    fs::create_directories(package / "voiceovers");
    fs::create_directories(package / "assets");
    fs::copy_file(tones().take, package / "voiceovers" / "take.wav", fs::copy_options::overwrite_existing);
    fs::copy_file(tones().music, package / "assets" / "music.wav", fs::copy_options::overwrite_existing);
    project = vl_session::testing::basic_project();
    project.scenes.front().slices = {vl_session::testing::slice("s0", 0, timeline_ms)};
  }
  PlaybackInput input() {
    PlaybackInput in = playback_input(project, package);
    in.recorded = {{tones().mic, 0, TrackKind::Microphone}};
    return in;
  }
  void clips(std::vector<vl_project::AudioClip> c) { vl_project::tracks::write_audio_clips(project.scenes.front(), c); }
  void music(std::vector<vl_project::MusicClip> m) {
    project.config.audio.background_audio_file_name = "music.wav";
    vl_project::tracks::write_music_clips(project.scenes.front(), m);
  }
  vl_project::VoiceOver& take(std::string id, double at, double length_ms) {
    vl_project::VoiceOver v;
    v.id = std::move(id);
    v.source_start_ms = at;
    v.voiceover_duration_ms = length_ms;
    v.file_name = "take.wav";
    return project.scenes.front().voice_overs.emplace_back(v);
  }
  fs::path package;
  vl_project::Project project;
};

vl_project::AudioClip clip(std::string id, double at, double source_start, double source_end, double speed = 1,
                           double volume = 1) {
  vl_project::AudioClip c;
  c.id = std::move(id);
  c.output_start_ms = at;
  c.source_start_ms = source_start;
  c.source_end_ms = source_end;
  c.speed = speed;
  c.volume = volume;
  return c;
}

struct Frame {
  float left = 0, right = 0;
};
Frame frame_of(const std::vector<float>& played, std::size_t frame) {
  return frame * 2 + 1 < played.size() ? Frame{played[frame * 2], played[frame * 2 + 1]} : Frame{};
}
Frame source_frame(const vl_media::audio::AudioBuffer& b, std::size_t frame, float gain = 1) {
  if (frame >= b.frame_count()) return {};
  return {(*b.samples)[frame * 2] * gain, (*b.samples)[frame * 2 + 1] * gain};
}
void expect_frame(const Frame& got, const Frame& want, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, 1e-5) << what;
  EXPECT_NEAR(got.right, want.right, 1e-5) << what;
}

// ---- decode workers -------------------------------------------------------------------------

TEST(PlaybackDecodeWorkers, AMissingMusicFileCostsOneWarningAndTheOthersLand) {
  auto state = std::make_shared<PlaybackShared>();
  auto counters = std::make_shared<PlaybackCounters>();
  counters->pending_decodes = 1;
  const fs::path missing = tones().folder / "gone.wav";
  ::testing::internal::CaptureStderr();
  decode_music_worker({{{"a.wav", tones().music, std::nullopt}, {"gone.wav", missing, std::nullopt},
                        {"b.wav", tones().take, std::nullopt}},
                       state,
                       counters});
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(state->music_cache.size(), 2u);
  EXPECT_TRUE(state->music_cache.contains("a.wav") && state->music_cache.contains("b.wav"));
  EXPECT_EQ(count_of(log, "music decode failed for "), 1u) << log;
  EXPECT_EQ(count_of(log, "music decode failed for " + missing.string() + ": "), 1u) << log;
  EXPECT_EQ(counters->audio_version.load(), 1u);
  EXPECT_EQ(counters->pending_decodes.load(), 0u);
}

TEST(PlaybackDecodeWorkers, AKeyDecodedAgainReplacesItsSamplesWhileAnOldHolderKeepsHis) {
  auto state = std::make_shared<PlaybackShared>();
  auto counters = std::make_shared<PlaybackCounters>();
  counters->pending_decodes = 2;
  decode_voice_overs_worker({{{"take.wav", tones().take, std::nullopt}}, state, counters});
  const std::shared_ptr<const DecodedAudio> held = state->clip_cache.at("take.wav");
  const std::vector<float> first = *held->samples;
  decode_voice_overs_worker({{{"take.wav", tones().other_take, std::nullopt}}, state, counters});
  EXPECT_NE(state->clip_cache.at("take.wav"), held);
  EXPECT_EQ(*state->clip_cache.at("take.wav")->samples, *reference(tones().other_take).samples);
  EXPECT_EQ(*held->samples, first) << "the old holder's samples are untouched";
  EXPECT_EQ(counters->audio_version.load(), 2u);
  EXPECT_EQ(counters->pending_decodes.load(), 0u);
}

TEST(PlaybackDecodeWorkers, OfTwoLoadsOnlyTheLatestLands) {
  auto state = std::make_shared<PlaybackShared>();
  auto counters = std::make_shared<PlaybackCounters>();
  counters->load_generation = 2;  // a second load has started
  counters->pending_decodes = 2;
  const RecordedDecodeEntry mic{tones().mic, 0, TrackKind::Microphone, std::nullopt, 0};
  load_worker({{mic}, state, counters, 2});
  ASSERT_EQ(state->recorded.size(), 1u);
  const auto landed = state->recorded.front().audio;
  load_worker({{mic, mic}, state, counters, 1});  // the first load, finishing last
  ASSERT_EQ(state->recorded.size(), 1u);
  EXPECT_EQ(state->recorded.front().audio, landed);
  EXPECT_EQ(counters->audio_version.load(), 1u);
  EXPECT_EQ(counters->pending_decodes.load(), 0u);
  // A current load of nothing empties the list.
  load_worker({{}, state, counters, 2});
  EXPECT_TRUE(state->recorded.empty());
}

// A project file's names never make the engine read outside the package's folders.
TEST(PlaybackDecodeWorkers, NamesFromTheProjectStayInTheirFolders) {
  MixFixture f("playback-names");
  const fs::path outside = f.package.parent_path() / "escape.wav";
  fs::copy_file(tones().take, outside, fs::copy_options::overwrite_existing);
  for (const char* name : {"take.wav", "../escape.wav", outside.c_str(), ".."}) {
    auto& v = f.take(name, 0, 1000);
    v.file_name = name;
  }
  f.music({});
  f.project.config.audio.background_audio_file_name = "../escape.wav";
  SteppedPlayback p;
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  std::lock_guard lock(p.playback.shared()->mutex);
  EXPECT_EQ(p.playback.shared()->clip_cache.size(), 1u);
  EXPECT_TRUE(p.playback.shared()->clip_cache.contains("take.wav"));
  EXPECT_TRUE(p.playback.shared()->music_cache.empty());
}

// ---- the mix --------------------------------------------------------------------------------

TEST(PlaybackMix, EachSourceSoundsAtItsPlaceWithItsVolumeTempoAndGain) {
  MixFixture f("playback-mix");
  f.clips({clip("plain", 0, 1000, 2000, 1, 0.5), clip("fast", 1000, 0, 2000, 2, 1)});
  auto& t1 = f.take("t1", 2500, 1000);
  t1.volume = 0.8;
  t1.file_offset_ms = 300;  // its file heard from 300 ms on
  f.take("t2", 2500, 1000).is_disabled = true;  // a muted take is silent
  SteppedPlayback p;
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  const auto mic = reference(tones().mic, vl_media::audio::voice_cleanup_filter("voice", 0));
  const auto take = reference(f.package / "voiceovers" / "take.wav", vl_media::audio::voice_cleanup_filter("voice", 0));
  const std::vector<float> played = p.play(0, 4000);
  ASSERT_EQ(played.size(), 4000u * 48 * 2);
  struct Case {
    const char* what;
    std::size_t frame;  // of the output
    Frame want;
  };
  const Case cases[] = {
      {"the plain piece reads from its source start", 24000, source_frame(mic, 1500 * 48, 0.5f)},
      {"tempo 2: one second of timeline is two of source", 72000, source_frame(mic, 1000 * 48)},
      {"the take at its place, from its offset", 2600 * 48, source_frame(take, 400 * 48, 0.8f)},
      {"nothing after the pieces", 3600 * 48, {}},
  };
  for (const auto& c : cases) expect_frame(frame_of(played, c.frame), c.want, c.what);
  // The slow piece consumed its whole source range by its end.
  expect_frame(frame_of(played, 1999 * 48), source_frame(mic, 1998 * 48), "tempo 2 near the end");

  // The master gain silences everything while a take records.
  p.playback.shared()->output_gain = 0;
  const std::vector<float> silent = p.play(0, 3000);
  EXPECT_TRUE(std::ranges::all_of(silent, [](float v) { return v == 0; }));
}

TEST(PlaybackMix, ABoostPlaysItsOwnVariantAndFallsBackToThePlainOneUntilDecoded) {
  MixFixture f("playback-boost");
  auto boosted = clip("b", 0, 0, 2000);
  boosted.boost_db = 6;
  f.clips({boosted});
  SteppedPlayback p;
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  const auto six = reference(tones().mic, vl_media::audio::voice_cleanup_filter("voice", 6));
  const auto plain = reference(tones().mic, vl_media::audio::voice_cleanup_filter("voice", 0));
  expect_frame(frame_of(p.play(0, 1000), 500 * 48), source_frame(six, 500 * 48), "the 6 dB variant");

  // Another boost without a reload: the plain variant plays until the next load decodes it.
  boosted.boost_db = 12;
  f.clips({boosted});
  p.playback.sync_timeline(f.input());
  expect_frame(frame_of(p.play(0, 1000), 500 * 48), source_frame(plain, 500 * 48), "the fallback");
}

TEST(PlaybackMix, AShortFileLoopsUnderALongPartWithThePartsFades) {
  MixFixture f("playback-loop");
  f.clips({});
  vl_project::MusicClip part;
  part.id = "m";
  part.output_start_ms = 1000;
  part.duration_ms = 10000;
  part.fade_in_ms = 1000;
  part.fade_out_ms = 2000;
  part.volume = 0.5;
  f.music({part});
  SteppedPlayback p;
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  const auto music = reference(f.package / "assets" / "music.wav");
  const std::vector<float> played = p.play(0, 12000);
  const std::size_t file_frames = music.frame_count();
  ASSERT_EQ(file_frames, 4u * 48000);
  struct Case {
    const char* what;
    double t_ms;
    double fade;
  };
  const Case cases[] = {{"before the part", 500, 0},      {"half way into the fade-in", 1500, 0.5},
                        {"once round the file", 6000, 1}, {"the second loop", 9500, 0.75},
                        {"the last of the fade-out", 10999, 0.0005}, {"after the part", 11500, 0}};
  for (const auto& c : cases) {
    const auto at = static_cast<std::size_t>(c.t_ms * 48);
    // Before the part nothing plays, and no frame of the file is read.
    const auto file_frame = static_cast<std::size_t>(std::max(0.0, c.t_ms - 1000) * 48) % file_frames;
    const float gain = static_cast<float>(c.fade * 0.5);
    expect_frame(frame_of(played, at), c.fade > 0 ? source_frame(music, file_frame, gain) : Frame{}, c.what);
  }
}

TEST(PlaybackMix, LoudSourcesAreLimitedAndAnOddBufferEndsOnTheLeftMix) {
  MixFixture f("playback-clamp");
  f.clips({clip("a", 0, 0, 2000, 1, 40), clip("b", 0, 0, 2000, 1, 40)});
  SteppedPlayback p;
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  const auto mic = reference(tones().mic, vl_media::audio::voice_cleanup_filter("voice", 0));
  const std::vector<float> played = p.play(0, 100);
  EXPECT_TRUE(std::ranges::all_of(played, [](float v) { return v >= -1 && v <= 1; }));
  EXPECT_TRUE(std::ranges::any_of(played, [](float v) { return v == 1; }));

  // Three samples: one whole frame and the left half of the next; both frames advance the position.
  PlaybackShared& s = *p.playback.shared();
  f.clips({clip("a", 0, 0, 2000, 1, 0.5)});
  p.playback.sync_timeline(f.input());
  p.playback.start(100);
  std::vector<float> odd(3, 9.0f);
  output_callback(s, odd, PlaybackInstant{});
  const Frame first = source_frame(mic, 4800, 0.5f), second = source_frame(mic, 4801, 0.5f);
  EXPECT_NEAR(odd[0], first.left, 1e-6);
  EXPECT_NEAR(odd[1], first.right, 1e-6);
  EXPECT_NEAR(odd[2], second.left, 1e-6);
  EXPECT_NEAR(s.position_ms, 100 + 2.0 / 48, 1e-9);
}

TEST(PlaybackMix, APresetChangeEmptiesTheTakesAndAnUndecodableFileLeavesTheRestSounding) {
  MixFixture f("playback-preset");
  f.clips({});
  f.take("t", 0, 2000);
  vl_project::MusicClip broken;
  broken.id = "m";
  broken.duration_ms = 4000;
  broken.file_name = "broken.mp3";
  broken.fade_in_ms = broken.fade_out_ms = 0;
  broken.volume = 1;
  f.music({broken});
  vl_session::testing::write_text(f.package / "assets" / "broken.mp3", "not a sound");
  SteppedPlayback p;
  ::testing::internal::CaptureStderr();
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(log, "music decode failed for " + (f.package / "assets" / "broken.mp3").string()), 1u) << log;
  const fs::path take_file = f.package / "voiceovers" / "take.wav";
  const auto voice = reference(take_file, vl_media::audio::voice_cleanup_filter("voice", 0));
  expect_frame(frame_of(p.play(0, 1000), 480), source_frame(voice, 480), "the take sounds beside the broken music");

  std::shared_ptr<const DecodedAudio> before;
  {
    std::lock_guard lock(p.playback.shared()->mutex);
    before = p.playback.shared()->clip_cache.at("take.wav");
  }
  f.project.config.audio.microphone_audio_preset = "podcast";
  p.playback.decode_clips(f.input());
  {
    std::lock_guard lock(p.playback.shared()->mutex);
    const auto& cache = p.playback.shared()->clip_cache;
    EXPECT_TRUE(!cache.contains("take.wav") || cache.at("take.wav") != before) << "the old takes are gone";
  }
  ASSERT_TRUE(decoded(p.playback));
  const auto podcast = reference(take_file, vl_media::audio::voice_cleanup_filter("podcast", 0));
  expect_frame(frame_of(p.play(0, 1000), 480), source_frame(podcast, 480), "the take through the new preset");
}

// ---- the playhead ---------------------------------------------------------------------------

// Where the output holds 40 ms queued before each buffer, the playhead is at the sound heard,
// not at the buffer last filled: a picture drawn at it is in step with its sound.
TEST(PlaybackSync, ThePlayheadIsWhereTheSoundHeardIs) {
  MixFixture f("playback-heard", 5000);
  f.clips({});
  SteppedPlayback p(480);
  p.manual->hold_queued(std::chrono::milliseconds(40));
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  EXPECT_EQ(p.playback.start(1000), 1000);
  p.manual->step();
  EXPECT_NEAR(p.playback.playhead(p.manual->now())->ms, 1000, 1e-3) << "it waits at the start until the sound comes";
  for (int buffers = 2; buffers <= 100; ++buffers) {
    p.manual->step();
    // 10 ms a buffer: `buffers` of them filled, the last 40 ms of them still queued.
    ASSERT_NEAR(p.playback.playhead(p.manual->now())->ms, std::max(1000.0, 1000.0 + 10 * buffers - 40), 1e-3)
        << "after " << buffers << " buffers";
  }
}

// The preview's frame loop on the stepped clock: each frame chooses its picture at the playhead
// as far ahead as the show delay says, then drawing it takes `draw` while the sound plays on,
// and it is on screen from the swap until the next frame's swap, 10 ms of interface later and
// a draw. Once the delay is measured the picture on screen is the one for the sound heard in
// the middle of its time there, whatever the output queues and however long a frame takes; a
// picture whose moment is over by the time it could be shown is skipped, never shown late.
TEST(PlaybackSync, EachPictureIsTheOneForTheSoundHeardWhileItIsShown) {
  struct Case {
    std::string what;
    int queued_ms;
    int draw_ms, slower_draw_ms;  // a frame's draw, then from the 60th frame on
  };
  const Case cases[] = {
      {"a quick draw", 40, 20, 20},
      {"a draw longer than a frame of the picture", 40, 50, 50},
      {"no queue and a slow draw", 0, 70, 70},
      {"a long queue", 100, 30, 30},
      {"a machine that becomes busy", 40, 20, 60},
  };
  constexpr double kFrameMs = 1000.0 / 30;  // the recording's pictures
  MixFixture f("playback-show-delay", 5000);
  f.clips({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SteppedPlayback p(480);  // 10 ms a buffer
    p.manual->hold_queued(std::chrono::milliseconds(c.queued_ms));
    p.playback.load_project(f.input());
    ASSERT_TRUE(decoded(p.playback));
    p.playback.start(0);
    ShowDelay delay;
    std::optional<ShowDelay::Instant> swapped;
    constexpr int kBeforeChoiceMs = 10;
    long last_frame = -1;
    int checked = 0, skipped = 0, late = 0;
    double worst = 0;  // ms between a picture and the sound heard in the middle of its time on screen
    for (int n = 0; n < 500; ++n) {
      delay.shown(swapped);
      if (swapped) p.manual->step(kBeforeChoiceMs / 10);  // the interface's frame up to the choice
      delay.chosen(p.manual->now());
      const auto picture = p.playback.playhead(p.manual->now(), delay.lead());
      ASSERT_TRUE(picture);
      if (!picture->playing || picture->ms > 4000) break;
      const long frame = std::lround(std::floor(picture->ms / kFrameMs + 1e-6));
      const int draw = n < 60 ? c.draw_ms : c.slower_draw_ms;
      p.manual->step(std::size_t(draw / 10));
      swapped = p.manual->now();
      const double heard = p.playback.playhead(*swapped)->ms;
      // The first frames measure the delay, and so do those after the draw slowed down.
      const int window = int(ShowDelay::kFrames) + 1;
      const bool settled = n >= window && (n < 60 || n >= 60 + window);
      if (settled && heard > c.queued_ms + 10) {
        ++checked;
        worst = std::max(worst, std::fabs(picture->ms - (heard + (draw + kBeforeChoiceMs) / 2.0)));
        if (heard >= double(frame + 1) * kFrameMs) ++late;
        if (frame > last_frame + 1 && last_frame >= 0) skipped += int(frame - last_frame - 1);
      }
      last_frame = frame;
    }
    EXPECT_GT(checked, 10);
    EXPECT_LT(worst, 1e-3) << "ms from a picture to the sound heard in the middle of its time on screen";
    EXPECT_EQ(late, 0) << "of " << checked << " pictures shown after their moment";
    if (c.slower_draw_ms + kBeforeChoiceMs > kFrameMs) {
      EXPECT_GT(skipped, 0) << "frames that could not be in time";
    } else {
      EXPECT_EQ(skipped, 0) << "frames within a picture's time skip none";
    }
    p.playback.stop();
  }
}

TEST(PlaybackSync, ThePlayheadFollowsTheFramesPlayedAndStopsAtTheEnd) {
  MixFixture f("playback-sync", 61000);
  f.clips({});
  SteppedPlayback p(512);  // not a whole number of ms
  p.playback.load_project(f.input());
  ASSERT_TRUE(decoded(p.playback));
  EXPECT_EQ(p.playback.start(0), 0);
  std::size_t frames = 0;
  double worst = 0;
  while (frames < 60u * 48000) {
    frames += p.manual->step();
    const auto heard = p.playback.playhead(p.manual->now());
    ASSERT_TRUE(heard);
    ASSERT_TRUE(heard->playing);
    worst = std::max(worst, std::abs(heard->ms - double(frames) / 48));
    // Between two callbacks the playhead moves with the clock from the last one's stamp.
    p.manual->advance(-std::chrono::microseconds(5333));
    ASSERT_NEAR(p.playback.playhead(p.manual->now())->ms, heard->ms - 512.0 / 48 + 5.333, 1e-3);
    p.manual->advance(std::chrono::microseconds(5333));
  }
  EXPECT_LT(worst, 512.0 / 48) << "within one buffer";

  // The callback stops at the end.
  while (p.manual->step() > 0 && frames < 62u * 48000) frames += 512;
  for (int i = 0; i < 3; ++i) p.manual->step();
  const auto end = p.playback.playhead(p.manual->now());
  ASSERT_TRUE(end);
  EXPECT_FALSE(end->playing);
  EXPECT_NEAR(end->ms, 61000, 0.05);
  // A start at the end starts from 0.
  EXPECT_EQ(p.playback.start(61000), 0);
  EXPECT_EQ(p.playback.start(60999.5), 0);
  EXPECT_EQ(p.playback.start(30000), 30000);
}

TEST(PlaybackSync, WithoutAnOutputTheCallerClocksThePlayheadAfterOneWarning) {
  vl_platform::audio::SyntheticDeviceSpec mic;
  mic.name = "Only a microphone";
  auto host = std::make_shared<vl_platform::audio::SyntheticHost>(std::vector{mic});
  ::testing::internal::CaptureStderr();
  Playback playback = Playback::open(host);
  MixFixture f("playback-no-output");
  playback.load_project(f.input());
  ASSERT_TRUE(decoded(playback));
  playback.start(0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(log, "audio output unavailable: no output device"), 1u) << log;
  EXPECT_FALSE(playback.has_output());
  EXPECT_TRUE(playback.has_audio());
  EXPECT_FALSE(playback.playhead(std::chrono::steady_clock::now())) << "the editor's clock moves it";
}

}  // namespace
}  // namespace vl_playback
