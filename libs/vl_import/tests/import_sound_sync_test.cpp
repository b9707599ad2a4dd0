// An imported video's sound plays where the video file has it, though its sound stream starts
// after the picture (an edit list's empty edit in MP4 and MOV) or before it (MPEG-TS start
// times): the beeps are found in the imported microphone track as the decoder that playback
// and the export read it with gives it, in what the editor's playback plays from the start, and
// in an exported video as a player places them.
#include "vl_import/video_import.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "beep_video.h"
#include "import_fixture.h"
#include "package_fixture.h"
#include "vl_json/text_reader.h"
#include "vl_media/audio/read_audio.h"
#include "vl_platform/audio.h"
#include "vl_platform/child_process.h"
#include "vl_playback/playback.h"
#include "vl_session/edit_session.h"
#include "vl_session/preview_picture.h"

namespace vl_import {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vl_capture::testing::beep_starts;
using vl_capture::testing::expect_beeps_at;
using vl_capture::testing::kBeepRate;
using vl_capture::testing::placed_sound;

constexpr double kFrameS = 1.0 / 30;  // the clips' frame time

// The left channel of what the editor's playback plays of the package's first `seconds`, from the
// start, into a sink stepped by the test.
std::vector<float> played_from_start(const fs::path& package, double seconds) {
  auto session = vl_session::EditSession::open(package, vl_session::testing::gpu());
  EXPECT_TRUE(session) << session.error().text();
  if (!session) return {};
  auto host = std::make_shared<vl_platform::audio::SyntheticHost>();
  auto sink = std::make_shared<vl_platform::audio::ManualOutput>();
  host->play_into(sink);
  vl_playback::Playback playback = vl_playback::Playback::open(host, sink->clock());
  playback.load_project(vl_playback::playback_input(*session));
  for (auto until = std::chrono::steady_clock::now() + 60s;
       playback.decoders_running() > 0 && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(playback.decoders_running(), 0u);
  playback.start(0);
  for (std::size_t frames = 0; frames < seconds * kBeepRate;) {
    const std::size_t n = sink->step();
    if (n == 0) break;
    frames += n;
  }
  playback.stop();
  const std::vector<float> stereo = sink->played();
  std::vector<float> left;
  for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

TEST(ImportSoundSync, SoundStaysWhereTheVideoHasIt) {
  const struct {
    const char* name;
    vl_capture::testing::BeepVideo video;
    std::vector<double> beeps;  // where the video plays them, s from its first frame
    bool exported;
  } clips[] = {
      // The camera's case: the sound starts 1 s into the picture.
      {"late.mp4", {.sound_options = {"-itsoffset", "1"}}, {1, 2, 3, 4, 5}, true},
      {"late.mov", {.sound_options = {"-itsoffset", "1"}, .codec = {"-c:v", "mjpeg"}}, {1, 2, 3, 4, 5}, false},
      // The picture starts 0.5 s into the sound: the first beep is before it.
      {"early.ts", {.picture_options = {"-itsoffset", "0.5"}}, {0.5, 1.5, 2.5, 3.5}, false},
  };
  for (const auto& c : clips) {
    SCOPED_TRACE(c.name);
    testing::ImportFixture p;
    const fs::path video = p.dir / c.name;
    ASSERT_TRUE(vl_capture::testing::make_beep_video(video, c.video));

    OpenProgress progress;
    auto made = import_video_file(video, progress, p.places);
    ASSERT_TRUE(made) << made.error().text();
    vl_session::preview::wait_for_pending_writes(30s);
    const fs::path recording = *made / "recording";
    const fs::path mic = recording / "channel-2-microphone-0.m4a";

    // The microphone session starts with the screen's, so sample 0 plays with the first frame.
    auto meta = vl_json::parse(vl_capture::testing::read_text(recording / "metadata.json"));
    ASSERT_TRUE(meta);
    for (const auto& r : meta->find("recorders")->as_array())
      EXPECT_EQ(r.find("sessions")->as_array().front().find("processTimeStartMs")->as_double(), 0);
    // The recording is as long as the picture, which starts it.
    EXPECT_NEAR(meta->find("sessions")->as_array().front().find("durationMs")->as_double(), 6000, kFrameS * 1000);
    auto decoded = vl_media::audio::read_audio(mic, kBeepRate, 1, std::nullopt);
    ASSERT_TRUE(decoded) << decoded.error().text();
    expect_beeps_at(beep_starts(*decoded->samples), c.beeps, kFrameS);
    expect_beeps_at(beep_starts(played_from_start(*made, 6)), c.beeps, kFrameS);
    if (!c.exported) continue;

    const fs::path out = p.dir / "export.mp4";
    auto exported = vl_platform::run_to_completion(
        {"timeout", {"300", VL_FRAME_BIN, "--export", made->string(), out.string(), "--height", "180"}});
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->exit_code, 0) << exported->stderr_bytes;
    const std::vector<float> sound = placed_sound(out);
    expect_beeps_at(beep_starts(sound), c.beeps, kFrameS);
    // The sound runs to the picture's end.
    EXPECT_NEAR(double(sound.size()) / kBeepRate, 6.0, 2 * kFrameS);
  }
}

}  // namespace
}  // namespace vl_import
