// A video appended to a recording: the screen goes on at the recording's size and rate, the
// sound tracks go on with the video's sound or silence, metadata.json records the stretch, and
// any failure leaves the recording exactly as it was.

#include "vl_capture/append_video.h"

#include <gtest/gtest.h>

#include <thread>

#include "beep_video.h"
#include "ffmpeg_killer.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/testing/recording_fixture.h"
#include "vl_core/testing/folder_snapshot.h"
#include "vl_core/unicode.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"

namespace vl_capture::merge {
namespace {

namespace fs = std::filesystem;
using testing::ScreenVideo;

// Parses the file anew on each call, so a value read before a run keeps the old state for
// comparison with one read after it.
vl_json::Value metadata_of(const fs::path& folder) { return *vl_json::parse(testing::read_text(folder / "metadata.json")); }

// The result points into `metadata`: pass a named value that outlives it, never the temporary that
// metadata_of returns.
const vl_json::Value& display_recorder(const vl_json::Value& metadata) {
  for (const vl_json::Value& r : metadata.find("recorders")->as_array())
    if (r.find("type")->as_string() == "display") return r;
  // GoogleTest turns the exception into a failure of the running test, so callers need no check of
  // their own.
  throw std::runtime_error("no display recorder");
}

// Pairs of (before, added) in milliseconds, in the order the list holds them; empty when the
// display recorder has no such list, as before a first append.
std::vector<std::pair<double, double>> appended_of(const vl_json::Value& metadata) {
  std::vector<std::pair<double, double>> out;
  const vl_json::Value* list = display_recorder(metadata).find("configuration")->find("vlAppended");
  if (!list) return out;
  for (const vl_json::Value& e : list->as_array()) out.emplace_back(e.as_array()[0].as_double(), e.as_array()[1].as_double());
  return out;
}

// The rate stays the fraction ffprobe prints, such as "30/1", and is compared as text. It is empty
// when the process gave no result, which then fails the comparison.
std::string frame_rate(const fs::path& file) {
  auto ran = vl_platform::run_to_completion(vl_platform::Command{
      "ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=r_frame_rate", "-of", "csv=p=0",
                  file.string()}});
  // A playlist reports its stream once per program: the first line is the stream's.
  return ran ? std::string(vl::unicode::trim(ran->stdout_bytes.substr(0, ran->stdout_bytes.find('\n')))) : "";
}

// Owns the two atomics that append_video takes by reference, so they outlive the call. A second
// call on the same object starts with the progress the first one left; set `cancel` before
// calling.
struct AppendRun {
  std::atomic<std::uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  vl::Result<AppendedPart, RecordingError> operator()(const fs::path& folder, const fs::path& video) {
    return append_video(folder, video, progress, cancel);
  }
};

TEST(AppendVideo, ClipWithSoundGoesOnAtTheRecordingsSizeAndRateAndASecondStacksBehindIt) {
  // The recording has system audio but no microphone, so the clip's sound has no track to join and
  // a new channel must be made for it.
  const fs::path folder = testing::make_recording(
      testing::fresh_folder() / "rec", testing::full_recording({320, 180, 30, 10}, {.system_audio = true}));
  // 4:3 at 25 fps against the recording's 16:9 at 30: size, shape and rate all have to be
  // converted.
  const fs::path clip = testing::clip_video({240, 180, 25, 5}, true);
  // Taken before the run, which rewrites the durations; the later checks need the old length to
  // add to.
  const double session_ms = metadata_of(folder).find("sessions")->as_array()[0].find("durationMs")->as_double();

  AppendRun run;
  auto part = run(folder, clip);
  ASSERT_TRUE(part) << part.error().fmt();
  EXPECT_NEAR(part->before_ms, 10000, 50);
  EXPECT_NEAR(part->added_ms, 5000, 50);
  // Progress counts milliseconds of the joined result, not of the clip alone: about 10000 + 5000 =
  // 15000 at the end.
  EXPECT_NEAR(double(run.progress.load()), part->before_ms + part->added_ms, 100);
  EXPECT_FALSE(fs::exists(folder / kAppendFolder));

  const fs::path screen = folder / "channel-1-display-0.m3u8";
  const auto probed = testing::probe(screen);
  EXPECT_NEAR(testing::number(probed, "duration"), 15, 0.1);
  EXPECT_EQ(testing::number(probed, "width"), 320);
  EXPECT_EQ(testing::number(probed, "height"), 180);
  EXPECT_EQ(frame_rate(screen), "30/1");
  // Channels 0 to 2 are taken (input, screen, system audio): the video's sound starts channel 3.
  const fs::path mic = folder / "channel-3-microphone-0.m4a";
  EXPECT_NEAR(testing::number(testing::probe(mic), "duration"), 15, 0.1);
  // The join is at 10 s. The windows 0 to 9.9 and 10.1 to 14.9 stay 0.1 s clear of it, since
  // `before_ms` may itself be up to 50 ms off and sound may spill over the edge.
  EXPECT_LT(testing::max_volume_db(mic, 0, 9.9), -80);
  EXPECT_GT(testing::max_volume_db(mic, 10.1, 4.8), -20);
  EXPECT_NEAR(testing::number(testing::probe(folder / "channel-2-systemAudio-0.m4a"), "duration"), 15, 0.1);

  vl_json::Value metadata = metadata_of(folder);
  // Compared exactly: the doubles must come back from the JSON text equal to those the call
  // returned.
  EXPECT_EQ(appended_of(metadata), (std::vector<std::pair<double, double>>{{part->before_ms, part->added_ms}}));
  // The length is stored both in the display recorder's session and in the recording's own, and
  // both must grow by the same amount. A recorder without sessions is passed over.
  for (const vl_json::Value& r : metadata.find("recorders")->as_array()) {
    if (const vl_json::Value* s = r.find("sessions"); s && r.find("type")->as_string() == "display") {
      EXPECT_DOUBLE_EQ(s->as_array()[0].find("durationMs")->as_double(), session_ms + part->added_ms);
    }
  }
  EXPECT_DOUBLE_EQ(metadata.find("sessions")->as_array()[0].find("durationMs")->as_double(), session_ms + part->added_ms);
  const vl_json::Value& new_mic = metadata.find("recorders")->as_array().back();
  EXPECT_EQ(new_mic.find("id")->as_string(), "channel-3-microphone");

  // A silent clip this time, appended to a recording that now has a microphone track: 15 s before
  // it, 2 s added, 17 s in all.
  auto second = run(folder, testing::clip_video({320, 240, 30, 2}, false));
  ASSERT_TRUE(second) << second.error().fmt();
  EXPECT_NEAR(second->before_ms, part->before_ms + part->added_ms, 100);
  // This replaces the tree that `new_mic` points into, so that reference must not be used below.
  metadata = metadata_of(folder);
  EXPECT_EQ(appended_of(metadata), (std::vector<std::pair<double, double>>{{part->before_ms, part->added_ms},
                                                                           {second->before_ms, second->added_ms}}));
  // The microphone keeps its name and goes on with silence.
  EXPECT_NEAR(testing::number(testing::probe(mic), "duration"), 17, 0.15);
  EXPECT_LT(testing::max_volume_db(mic, 15.2, 1.7), -80);
  EXPECT_EQ(std::count_if(metadata.find("recorders")->as_array().begin(), metadata.find("recorders")->as_array().end(),
                          [](const vl_json::Value& r) { return r.find("type")->as_string() == "microphone"; }),
            1);
}

TEST(AppendVideo, TheVideosSoundGoesOnWhereTheVideoHasIt) {
  // The five beeps lie at 0, 1, 2, 3 and 4 s of the sound. Delaying the sound by 1 s gives 1 to 5.
  // Delaying the picture by 0.5 s puts them at -0.5, 0.5 and so on, and the one before the first
  // frame must be cut.
  const struct {
    const char* name;
    testing::BeepVideo video;
    std::vector<double> beeps;  // where the video plays them, s from its first frame
  } clips[] = {
      {"late.mp4", {.sound_options = {"-itsoffset", "1"}}, {1, 2, 3, 4, 5}},  // the sound starts 1 s in
      {"early.ts", {.picture_options = {"-itsoffset", "0.5"}}, {0.5, 1.5, 2.5, 3.5}},  // 0.5 s before
  };
  constexpr double kMicLateS = 0.2;  // the microphone's session starts after the screen's
  const fs::path root = testing::fresh_folder();
  for (const auto& c : clips) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testing::make_recording(root / ("rec-" + std::string(c.name)),
                                                    testing::full_recording({320, 180, 30, 4}, {.microphone = true}));
    vl_json::Value metadata = metadata_of(folder);
    for (vl_json::Value& r : metadata.as_object()["recorders"].as_array()) {
      if (r.find("type")->as_string() != "microphone") continue;
      vl_json::Value& start = r.as_object()["sessions"].as_array().front().as_object()["processTimeStartMs"];
      // Only the start time moves, by 200 ms; the samples in the file stay the same. What is at
      // 4.0 s on the screen is then at 3.8 s in the microphone's file.
      start = vl_json::Value(start.as_double() + kMicLateS * 1000);
    }
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before the append reads it.
    std::ofstream(folder / "metadata.json", std::ios::binary | std::ios::trunc) << vl_json::print_pretty(metadata);
    const fs::path clip = root / c.name;
    ASSERT_TRUE(testing::make_beep_video(clip, c.video));

    AppendRun run;
    auto part = run(folder, clip);
    ASSERT_TRUE(part) << part.error().fmt();
    // The recording's own tone ends where the added stretch begins on the microphone's clock.
    const double added_at = part->before_ms / 1000 - kMicLateS;
    // Drops the start of the recording's own tone and counts the rest from the join. The 10 ms of
    // slack keeps a beep that is detected slightly early.
    std::vector<double> added;
    for (double at : testing::beep_starts(testing::placed_sound(folder / "channel-2-microphone-0.m4a")))
      if (at > added_at - 0.01) added.push_back(at - added_at);
    // One frame at the recording's 30 fps is the most that sound and picture may drift apart.
    testing::expect_beeps_at(added, c.beeps, 1.0 / 30);
  }
}

// Checks the argument list alone: no ffmpeg runs, so the paths need not exist.
TEST(AppendVideo, GraphAndOutputsFollowWhatTheRecordingAndTheVideoHave) {
  auto arg_after = [](const std::vector<std::string>& args, std::string_view key) {
    auto it = std::find(args.begin(), args.end(), key);
    return it == args.end() || it + 1 == args.end() ? std::string("<none>") : *(it + 1);
  };
  AppendPlan plan;
  plan.screen = "/r/channel-1-display-0.m3u8";
  plan.video = "/v/clip.mp4";
  // Odd values on purpose: 29.97 fps must become 30, and 1365x767 must become 1366x768, because
  // yuv420p needs even sides.
  plan.screen_probe = {"h264", 10000, 29.97, 1365, 767, 0, false};
  plan.video_probe = {"h264", 2500, 25, 640, 480, 0, false};
  std::vector<std::string> args = append_video_args(plan);
  EXPECT_EQ(arg_after(args, "-filter_complex"),
            "[0:v]fps=30,scale=1366:768,setsar=1,format=yuv420p[v0];"
            "[1:v]setpts=PTS-STARTPTS,scale=1366:768:force_original_aspect_ratio=decrease,pad=1366:768:(ow-iw)/2:(oh-ih)/2:color=black,"
            "fps=30,setsar=1,format=yuv420p[v1];[v0][v1]concat=n=2:v=1:a=0[v]");
  // With no sound tracks in the plan, the picture is the only output mapped.
  EXPECT_EQ(std::count(args.begin(), args.end(), "-map"), 1);

  plan.screen_probe.width = 1920;
  plan.screen_probe.height = 1080;
  plan.microphone = "/r/mic.m4a";
  plan.microphone_output = "mic.m4a";
  plan.system_audio = "/r/sys.m4a";
  plan.system_audio_output = "sys.m4a";
  args = append_video_args(plan);
  const std::string graph = arg_after(args, "-filter_complex");
  // Inputs are numbered screen 0, video 1, microphone 2, system audio 3. Padding and then trimming
  // makes the old microphone sound exactly 10 s whatever its file's length, so the 2.5 s of
  // silence for the soundless video starts at the join; system audio is just padded to 12.5 s.
  EXPECT_NE(graph.find(";[2:a]aresample=48000,aformat=sample_fmts=fltp:channel_layouts=mono,apad,atrim=end=10.000[ao];"
                       "anullsrc=r=48000:cl=mono,atrim=duration=2.500[an];[ao][an]concat=n=2:v=0:a=1[mic];"
                       "[3:a]apad=whole_dur=12.500[sys]"),
            std::string::npos)
      << graph;
  EXPECT_EQ(arg_after(args, "-b:v"), "8132811");
  EXPECT_EQ(args.back(), "sys.m4a");
  // ffmpeg applies options to the output file that follows them, so the codec has to come after
  // this track's map and before its file name.
  EXPECT_EQ(arg_after(args, "[mic]"), "-c:a");
}

TEST(AppendVideo, AFailureHalfwayLeavesTheRecordingByteForByte) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> arrange;
    bool kill_ffmpeg = false;
    bool cancel = false;
    const char* error = nullptr;  // the failure's text, when it is fixed
  };
  // An empty `arrange` is skipped. The obstacles are directories with an entry inside, which can
  // be neither opened as a file nor removed by a plain delete.
  const Case cases[] = {
      {"ffmpeg killed", {}, true},
      {"cancelled", {}, false, true, "capture: cancelled"},
      {"a folder where the new microphone goes",
       [](const fs::path& folder) { fs::create_directories(folder / "channel-3-microphone-0.m4a" / "x"); }},
      {"metadata.json cannot be replaced",
       [](const fs::path& folder) { fs::create_directories(folder / "metadata.tmp" / "x"); }},
      {"metadata.json naming ../x",
       [](const fs::path& folder) {
         // The quotes in `from` make it match the whole JSON string. Should the name ever change,
         // find gives npos and replace throws, so the case cannot pass without its edit.
         std::string text = testing::read_text(folder / "metadata.json");
         const std::string from = "\"channel-1-display-0.m3u8\"";
         text.replace(text.find(from), from.size(), "\"../x\"");
         std::ofstream(folder / "metadata.json", std::ios::binary | std::ios::trunc) << text;
       },
       false, false, "invalid configuration: the screen video has no file"},
  };
  const fs::path root = testing::fresh_folder();
  const fs::path clip = testing::clip_video({240, 180, 25, 5}, true);
  const std::string clip_bytes = testing::read_text(clip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testing::make_recording(root / c.name, testing::full_recording({320, 180, 30, 4}, {.system_audio = true}));
    if (c.arrange) c.arrange(folder);
    // Taken after `arrange`, so the obstacle itself belongs to the state that must survive.
    const auto before = vl::testing::folder_snapshot(folder);
    AppendRun run;
    run.cancel = c.cancel;
    std::jthread killer;
    // The watcher starts before the append and looks for a process working in the append folder,
    // so ffmpeg is caught once it runs there.
    if (c.kill_ffmpeg) killer = testing::kill_ffmpeg_in(folder / kAppendFolder);
    auto part = run(folder, clip);
    // Assigning an empty jthread stops and joins the watcher, so it cannot outlive its case.
    killer = {};
    ASSERT_FALSE(part);
    if (c.error) {
      EXPECT_EQ(part.error().fmt(), c.error);
    }
    if (c.kill_ffmpeg) {
      EXPECT_TRUE(part.error().fmt().starts_with("capture: ffmpeg could not add the video")) << part.error().fmt();
    }
    // The snapshot covers the folder as a whole, so a leftover work file fails the case just as a
    // changed recording does.
    EXPECT_EQ(vl::testing::folder_snapshot(folder), before) << part.error().fmt();
    EXPECT_EQ(testing::read_text(clip), clip_bytes);
  }
}

}  // namespace
}  // namespace vl_capture::merge
