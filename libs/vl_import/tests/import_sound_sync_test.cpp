// An imported video's sound plays where the video file has it, though its sound stream starts
// after the picture (an edit list's empty edit in MP4 and MOV) or before it (MPEG-TS start
// times): short beeps once a second are found in the imported microphone track, as the
// decoder that playback and the export read it with gives it, and in an exported video.
#include "vl_import/video_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "import_fixture.h"
#include "vl_json/text_reader.h"
#include "vl_media/audio/read_audio.h"
#include "vl_platform/child_process.h"
#include "vl_session/preview_picture.h"

namespace vl_import {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t kRate = 48000;
constexpr double kFrameS = 1.0 / 30;  // the clips' frame time

// Where a beep starts: the first millisecond of each loud stretch of a mono track, in seconds.
std::vector<double> beep_starts(const std::vector<float>& mono) {
  std::vector<double> starts;
  bool loud_before = false;
  for (std::size_t at = 0; at < mono.size(); at += kRate / 1000) {
    bool loud = false;
    for (std::size_t i = at; i < std::min(mono.size(), at + kRate / 1000); ++i) loud = loud || std::fabs(mono[i]) > 0.2f;
    if (loud && !loud_before) starts.push_back(double(at) / kRate);
    loud_before = loud;
  }
  return starts;
}

void expect_beeps_at(const std::vector<double>& found, const std::vector<double>& expected) {
  ASSERT_EQ(found.size(), expected.size()) << ::testing::PrintToString(found);
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], kFrameS) << "beep " << i;
}

bool ffmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"-y", "-v", "error"});
  auto done = vl_platform::run_to_completion({"ffmpeg", std::move(args)});
  EXPECT_TRUE(done && done->exit_code == 0) << (done ? done->stderr_bytes : done.error().message());
  return done && done->exit_code == 0;
}

// The sound of a file as a player places it: silence from the file's start up to its first sample.
std::vector<float> placed_sound(const fs::path& file) {
  auto done = vl_platform::run_to_completion(
      {"ffmpeg", {"-v", "error", "-i", file.string(), "-vn", "-af", "aresample=async=1:first_pts=0", "-f", "f32le",
                  "-ac", "1", "-ar", std::to_string(kRate), "-"}});
  EXPECT_TRUE(done && done->exit_code == 0);
  return done ? vl_media::audio::samples_from_bytes(done->stdout_bytes) : std::vector<float>{};
}

struct LateSoundClip {
  const char* name;
  std::vector<std::string> picture_options;  // before the picture's input
  std::vector<std::string> sound_options;    // before the sound's input
  std::vector<std::string> codec;
  std::vector<double> beeps;  // where the video plays them, s from its first frame
  bool exported;
};

TEST(ImportSoundSync, SoundStaysWhereTheVideoHasIt) {
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
  const LateSoundClip clips[] = {
      // The camera's case: the sound starts 1 s into the picture.
      {"late.mp4", {}, {"-itsoffset", "1"}, h264, {1, 2, 3, 4, 5}, true},
      {"late.mov", {}, {"-itsoffset", "1"}, {"-c:v", "mjpeg"}, {1, 2, 3, 4, 5}, false},
      // The picture starts 0.5 s into the sound: the first beep is before it.
      {"early.ts", {"-itsoffset", "0.5"}, {}, h264, {0.5, 1.5, 2.5, 3.5}, false},
  };
  for (const LateSoundClip& c : clips) {
    SCOPED_TRACE(c.name);
    testing::ImportFixture p;
    const fs::path video = p.dir / c.name;
    std::vector<std::string> args = c.picture_options;
    args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=6"});
    args.insert(args.end(), c.sound_options.begin(), c.sound_options.end());
    // Five 0.1 s beeps, one at the start of each second of 5 s of sound.
    args.insert(args.end(), {"-f", "lavfi", "-i", "aevalsrc=if(lt(mod(t\\,1)\\,0.1)\\,0.8*sin(2*PI*1000*t)\\,0):s=48000:d=5",
                             "-map", "0:v", "-map", "1:a"});
    args.insert(args.end(), c.codec.begin(), c.codec.end());
    args.insert(args.end(), {"-c:a", "aac", video.string()});
    ASSERT_TRUE(ffmpeg(args));

    OpenProgress progress;
    auto made = import_video_file(video, progress, p.places);
    ASSERT_TRUE(made) << made.error().text();
    vl_session::preview::wait_for_pending_writes(30s);
    const fs::path recording = *made / "recording";

    // The microphone session starts with the screen's, so sample 0 plays with the first frame.
    auto meta = vl_json::parse(vl_capture::testing::read_text(recording / "metadata.json"));
    ASSERT_TRUE(meta);
    for (const auto& r : meta->find("recorders")->as_array())
      EXPECT_EQ(r.find("sessions")->as_array().front().find("processTimeStartMs")->as_double(), 0);
    auto mic = vl_media::audio::read_audio(recording / "channel-2-microphone-0.m4a", kRate, 1, std::nullopt);
    ASSERT_TRUE(mic) << mic.error().text();
    expect_beeps_at(beep_starts(*mic->samples), c.beeps);
    expect_beeps_at(beep_starts(placed_sound(recording / "channel-2-microphone-0.m4a")), c.beeps);
    if (!c.exported) continue;

    const fs::path out = p.dir / "export.mp4";
    auto exported = vl_platform::run_to_completion(
        {"timeout", {"300", VL_FRAME_BIN, "--export", made->string(), out.string(), "--height", "180"}});
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->exit_code, 0) << exported->stderr_bytes;
    const std::vector<float> sound = placed_sound(out);
    expect_beeps_at(beep_starts(sound), c.beeps);
    // The sound runs to the picture's end.
    EXPECT_NEAR(double(sound.size()) / kRate, 6.0, 2 * kFrameS);
  }
}

}  // namespace
}  // namespace vl_import
