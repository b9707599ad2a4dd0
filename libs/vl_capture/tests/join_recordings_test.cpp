// A second recording joined after the first: every track runs on through the second's material
// at the right place, metadata.json describes the whole, the second folder is only read, and a
// failure anywhere leaves both recordings exactly as they were.

#include "vl_capture/join_recordings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

#include "ffmpeg_killer.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/testing/recording_fixture.h"
#include "vl_core/testing/folder_snapshot.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

namespace vl_capture::merge {
namespace {

namespace fs = std::filesystem;
using testing::RecordingSounds;
using testing::ScreenVideo;
using vl_json::Value;

// Both recordings get this same rectangle in each join here, so whether a join is plain or
// reframed depends on the videos' sizes and on parts already there.
constexpr vl::Rect kWholeFrame{0, 0, 1, 1};

// The parse result is dereferenced unchecked, so the folder must hold a readable metadata.json.
// Each call reads the disk anew and returns a value of its own: changing it does not change the
// recording.
Value joined_metadata(const fs::path& folder) { return *vl_json::parse(testing::read_text(folder / "metadata.json")); }

// Reads, edits and rewrites metadata.json as a whole. The output stream is a temporary, so the
// text is flushed and closed before this returns and a join started next sees the edit.
void edit_metadata(const fs::path& folder, const std::function<void(Value&)>& edit) {
  Value metadata = joined_metadata(folder);
  edit(metadata);
  std::ofstream(folder / "metadata.json", std::ios::binary | std::ios::trunc) << vl_json::print_pretty(metadata);
}

// The recorder entry of the type, null when there is none.
Value recorder_of(const Value& metadata, std::string_view type) {
  // The first entry with a matching type wins, and it is returned as a copy, so edits to it never
  // reach the metadata. The document must have a "recorders" array.
  for (const Value& r : metadata.find("recorders")->as_array())
    if (r.find("type")->as_string() == type) return r;
  return Value(nullptr);
}

// Returns a reference into the recorder passed in: edits go through to it, and it must outlive the
// reference. At least one session is required, since front() of an empty array is undefined.
Value& first_session_of(Value& recorder) { return recorder.as_object().get("sessions")->as_array().front(); }

// A missing recorder gives an empty string, so a comparison with an expected file name fails as a
// plain mismatch instead of a crash.
std::string file_of(const Value& metadata, std::string_view type) {
  Value r = recorder_of(metadata, type);
  // The name is copied into a string because the recorder it is read from is local and goes at the
  // return.
  return r.is_null() ? "" : std::string(first_session_of(r).find("outputFilename")->as_string());
}

// In seconds, while the join's outcome and metadata.json count in milliseconds.
double seconds_of(const fs::path& file) { return testing::number(testing::probe(file), "duration"); }

std::size_t event_count(const fs::path& file) { return vl_json::parse(testing::read_text(file))->as_array().size(); }

// Runs a join and keeps it. The join takes both atomics by reference, so they live here, where a
// test can set cancel before the call and read progress after it. Nothing here resets them between
// calls.
struct JoinRun {
  std::atomic<std::uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  vl::Result<JoinOutcome, RecordingError> operator()(const fs::path& first, const fs::path& second) {
    auto joined = join_recordings(first, second, kWholeFrame, kWholeFrame, progress, cancel);
    if (!joined) return vl::Err(std::move(joined).error());
    // Without this the join would be undone as joined goes out of scope at the return, and the
    // tests would be looking at the first recording as it was before.
    joined->keep();
    return joined->outcome();
  }
};

TEST(JoinRecordings, EqualSizesJoinPlainlyAndEveryTrackRunsOn) {
  const fs::path root = testing::fresh_folder();
  const fs::path first = testing::make_recording(
      root / "first", testing::full_recording({320, 180, 30, 3}, {.microphone = true, .system_audio = true}));
  // The second has no system audio, yet that track must still come out 5 s long: the first's 3 s,
  // then 2 s to fill the gap. The third number also differs, 25 against 30, and the join must stay
  // plain all the same.
  auto second_spec = testing::full_recording({320, 180, 25, 2}, {.microphone = true});
  second_spec.click_times_ms = {500, 1500};
  const fs::path second = testing::make_recording(root / "second", second_spec);
  const auto second_before = vl::testing::folder_snapshot(second);
  // Counted before the join, because it writes the joined events into the first's own files.
  // Afterwards the first's file alone must hold the sum.
  const std::size_t moves = event_count(first / "mousemoves-0.json") + event_count(second / "mousemoves-0.json");
  const std::size_t clicks = event_count(second / "mouseclicks-0.json");
  // Guards the later click comparison, which would prove nothing if it compared zero with zero.
  ASSERT_GT(clicks, 0u);
  // The noted session length need not equal the video's, so it is read beforehand. The join must
  // add the second's screen length to it, giving session_ms + second_ms.
  const double session_ms = joined_metadata(first).find("sessions")->as_array()[0].find("durationMs")->as_double();

  JoinRun run;
  auto outcome = run(first, second);
  ASSERT_TRUE(outcome) << outcome.error().fmt();
  EXPECT_NEAR(outcome->first_ms, 3000, 50);
  EXPECT_NEAR(outcome->second_ms, 2000, 50);
  EXPECT_FALSE(outcome->reframed);
  EXPECT_TRUE(outcome->joined_microphone);
  EXPECT_TRUE(outcome->joined_system_audio);
  ASSERT_TRUE(outcome->second_mic_start_ms);
  EXPECT_DOUBLE_EQ(*outcome->second_mic_start_ms, outcome->first_ms);
  EXPECT_TRUE(outcome->camera_fill.empty());
  // Progress counts milliseconds of joined material: about 3000 + 2000 = 5000 at the end.
  EXPECT_NEAR(double(run.progress.load()), outcome->first_ms + outcome->second_ms, 100);
  EXPECT_FALSE(fs::exists(first / kJoinFolder));
  EXPECT_EQ(vl::testing::folder_snapshot(second), second_before);

  const auto screen = testing::probe(first / "channel-1-display-0.m3u8");
  EXPECT_NEAR(testing::number(screen, "duration"), 5, 0.1);
  EXPECT_EQ(testing::number(screen, "width"), 320);
  EXPECT_EQ(testing::number(screen, "height"), 180);
  EXPECT_NEAR(seconds_of(first / "channel-2-microphone-0.m4a"), 5, 0.1);
  EXPECT_NEAR(seconds_of(first / "channel-3-systemAudio-0.m4a"), 5, 0.1);

  const std::string text = testing::read_text(first / "metadata.json");
  EXPECT_TRUE(text.starts_with("{\n  \"")) << text.substr(0, 20);
  Value metadata = joined_metadata(first);
  EXPECT_EQ(vl_json::print_pretty(metadata), text);  // keys already in order: printing again changes nothing
  Value display = recorder_of(metadata, "display");
  // An appended stretch is a start and a length, here about [3000, 2000]. The outcome's
  // camera_fill differs: its pairs are a start and an end.
  EXPECT_EQ(vl_json::print_compact(*display.find("configuration")->find("vlAppended")),
            vl_json::print_compact(Value(vl_json::Array{Value(vl_json::Array{Value(outcome->first_ms), Value(outcome->second_ms)})})));
  // Parts are written only when the join reframes; a plain join must not leave the key behind.
  EXPECT_EQ(display.find("configuration")->find("vlParts"), nullptr);
  EXPECT_DOUBLE_EQ(metadata.find("sessions")->as_array()[0].find("durationMs")->as_double(), session_ms + outcome->second_ms);
  EXPECT_DOUBLE_EQ(first_session_of(display).find("durationMs")->as_double(), session_ms + outcome->second_ms);
  EXPECT_EQ(metadata.find("recorders")->as_array().size(), 5u);  // input, cursor, display, microphone, system audio

  EXPECT_EQ(event_count(first / "mousemoves-0.json"), moves);
  EXPECT_EQ(event_count(first / "mouseclicks-0.json"), clicks);
  EXPECT_TRUE(fs::is_regular_file(first / "cursors" / "arrow.png"));
}

TEST(JoinRecordings, OtherSizesJoinInPartsAndACameraOnlyInTheSecondGetsBlackFill) {
  const fs::path root = testing::fresh_folder();
  const fs::path first = testing::make_recording(root / "first", testing::full_recording({320, 180, 30, 2}));
  const fs::path second = testing::make_recording(
      root / "second", testing::full_recording({480, 300, 30, 2}, {.microphone = true, .camera = true}));
  const auto second_before = vl::testing::folder_snapshot(second);

  JoinRun run;
  auto outcome = run(first, second);
  ASSERT_TRUE(outcome) << outcome.error().fmt();
  EXPECT_TRUE(outcome->reframed);
  // The first has no camera, so the fill runs from 0 to the join, about [0, 2000].
  EXPECT_EQ(outcome->camera_fill, (std::vector<std::pair<double, double>>{{0, outcome->first_ms}}));
  EXPECT_EQ(vl::testing::folder_snapshot(second), second_before);

  const auto screen = testing::probe(first / "channel-1-display-0.m3u8");
  // The joined video takes the second's 480x300 frame, and the first's 320 wide picture keeps its
  // size inside it. Its part's rect01 is therefore 320 / 480, about 0.667 of the width.
  EXPECT_EQ(testing::number(screen, "width"), 480);
  EXPECT_EQ(testing::number(screen, "height"), 300);
  EXPECT_NEAR(testing::number(screen, "duration"), 4, 0.1);

  Value metadata = joined_metadata(first);
  Value display = recorder_of(metadata, "display");
  const Value* parts = display.find("configuration")->find("vlParts");
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts->as_array().size(), 2u);
  EXPECT_DOUBLE_EQ(parts->as_array()[1].find("startMs")->as_double(), outcome->first_ms);
  EXPECT_DOUBLE_EQ(parts->as_array()[0].find("rect01")->find("width")->as_double(), 320.0 / 480);
  // The session's bounds must follow the new frame, or they would still describe the first's
  // 320x180.
  const Value* bounds = first_session_of(display).find("bounds");
  EXPECT_DOUBLE_EQ(bounds->find("width")->as_double(), 480);
  EXPECT_DOUBLE_EQ(bounds->find("height")->as_double(), 300);

  // Channels 0 and 1 are the first's, up to 3 the second's: the new microphone takes 4, the camera 5.
  EXPECT_EQ(file_of(metadata, "microphone"), "channel-4-microphone-0.m4a");
  EXPECT_EQ(recorder_of(metadata, "microphone").find("id")->as_string(), "channel-4-microphone");
  EXPECT_EQ(file_of(metadata, "camera"), "channel-5-camera-0.m3u8");
  // The new camera recorder takes the second's configuration.
  const Value camera = recorder_of(metadata, "camera");
  const Value second_camera = recorder_of(joined_metadata(second), "camera");
  ASSERT_TRUE(second_camera.find("configuration")->is_object());
  EXPECT_EQ(vl_json::print_compact(*camera.find("configuration")),
            vl_json::print_compact(*second_camera.find("configuration")));
  // Two seconds of black, then the second's two seconds of camera.
  EXPECT_NEAR(seconds_of(first / "channel-5-camera-0.m3u8"), 4, 0.15);
  EXPECT_NEAR(seconds_of(first / "channel-4-microphone-0.m4a"), 4, 0.1);
  EXPECT_FALSE(outcome->second_mic_start_ms == std::nullopt);

  // A recording in parts is never joined plainly: its parts stay and one more begins.
  const fs::path third = testing::make_recording(root / "third", testing::full_recording({480, 300, 30, 2}));
  // The first now holds both earlier recordings, so first_ms is about 4000 here. The third has the
  // same 480x300 size as the joined video, so only the existing parts can cause the reframing.
  auto again = run(first, third);
  ASSERT_TRUE(again) << again.error().fmt();
  EXPECT_TRUE(again->reframed);
  // Read again because the second join has rewritten metadata.json.
  metadata = joined_metadata(first);
  const Value rejoined = recorder_of(metadata, "display");
  const Value* config = rejoined.find("configuration");
  ASSERT_EQ(config->find("vlParts")->as_array().size(), 3u);
  EXPECT_DOUBLE_EQ(config->find("vlParts")->as_array()[2].find("startMs")->as_double(), again->first_ms);
  // One stretch for each join, while parts also count the original recording: two against three.
  EXPECT_EQ(config->find("vlAppended")->as_array().size(), 2u);
  EXPECT_NEAR(seconds_of(first / "channel-1-display-0.m3u8"), 6, 0.1);
}

TEST(JoinRecordings, MicrophonePadRunsToWhereTheSecondsSoundStartsOnTheScreen) {
  const fs::path root = testing::fresh_folder();
  auto spec = testing::full_recording({320, 180, 30, 10}, {.microphone = true, .camera = true});
  spec.camera_file = testing::CameraFile::Mp4;
  const fs::path first = testing::make_recording(root / "first", spec);
  const fs::path second = testing::make_recording(
      root / "second", testing::full_recording({320, 180, 30, 2}, {.microphone = true, .system_audio = true}));
  // Screen sessions start at 1000: the microphones 200 and 350 ms after them.
  for (const auto& [folder, start] : {std::pair{first, 1200.0}, std::pair{second, 1350.0}}) {
    // The join must work from the starts noted here, as the sound files themselves are left as
    // they are.
    edit_metadata(folder, [start = start](Value& metadata) {
      for (Value& r : metadata.as_object().get("recorders")->as_array())
        if (r.find("type")->as_string() == "microphone")
          first_session_of(r).as_object().insert("processTimeStartMs", Value(start));
    });
  }
  // Taken before the join, which replaces the camera file and its name in the metadata.
  const std::string old_camera = file_of(joined_metadata(first), "camera");
  ASSERT_TRUE(old_camera.ends_with(".mp4")) << old_camera;

  JoinRun run;
  auto outcome = run(first, second);
  ASSERT_TRUE(outcome) << outcome.error().fmt();
  ASSERT_NEAR(outcome->first_ms, 10000, 1);
  ASSERT_TRUE(outcome->second_mic_start_ms);
  // The position is in the first microphone file's own time, which starts 200 ms into the screen.
  // The second's sound belongs at 10000 + 350 on the screen, so at 10350 - 200 = 10150 in the
  // file.
  EXPECT_NEAR(*outcome->second_mic_start_ms, outcome->first_ms + 150, 0.001);
  // Sound resumes at 10.15 s and runs for 2 s.
  EXPECT_NEAR(seconds_of(first / "channel-2-microphone-0.m4a"), 12.15, 0.1);
  // Only the second had system audio: a new recorder on the channel after both recordings'
  // highest (the first's camera and the second's system audio are on 3), silence first.
  Value metadata = joined_metadata(first);
  EXPECT_EQ(file_of(metadata, "systemAudio"), "channel-4-systemAudio-0.m4a");
  const fs::path system_audio = first / "channel-4-systemAudio-0.m4a";
  EXPECT_NEAR(seconds_of(system_audio), 12, 0.1);
  // The arguments are a start and a length: 0 to 9.9 s here, 10.1 to 11.9 s below. The 0.1 s left
  // out on each side of the join keeps its exact edge from deciding the result.
  EXPECT_LT(testing::max_volume_db(system_audio, 0, 9.9), -80);
  EXPECT_GT(testing::max_volume_db(system_audio, 10.1, 1.8), -40);  // the fixture's tone sits near -20 dB
  // The MP4 camera became a playlist under its stem; the old file is gone.
  EXPECT_EQ(outcome->camera_fill, (std::vector<std::pair<double, double>>{{outcome->first_ms, outcome->first_ms + outcome->second_ms}}));
  // Six characters are "-0.mp4", so "channel-3-camera-0.mp4" becomes "channel-3-camera".
  const std::string stem = old_camera.substr(0, old_camera.size() - 6);
  EXPECT_EQ(file_of(metadata, "camera"), stem + "-0.m3u8");
  EXPECT_FALSE(fs::exists(first / old_camera));
  EXPECT_NEAR(seconds_of(first / (stem + "-0.m3u8")), 12, 0.15);
}

TEST(JoinRecordings, AFailureHalfwayLeavesBothRecordingsByteForByte) {
  struct Case {
    const char* name;
    // Damages the first recording before its snapshot is taken, so "as it was" includes the
    // damage. Empty when the case needs none.
    std::function<void(const fs::path& first)> arrange;
    bool kill_ffmpeg = false;
    bool cancel = false;
    // Null skips the exact comparison; the case must still fail and leave both folders unchanged.
    const char* error = nullptr;  // the failure's text, when it is fixed
  };
  const Case cases[] = {
      {"ffmpeg killed", {}, true, false, nullptr},
      {"cancelled", {}, false, true, "capture: cancelled"},
      // The second's microphone comes in as channel 3's new file.
      {"a folder where the new microphone goes",
       [](const fs::path& first) { fs::create_directories(first / "channel-3-microphone-0.m4a" / "x"); }},
      {"metadata.json naming ../x",
       [](const fs::path& first) {
         // A name that leads out of the recording's folder must be refused with the same error as
         // a missing one.
         edit_metadata(first, [](Value& metadata) {
           for (Value& r : metadata.as_object().get("recorders")->as_array())
             if (r.find("type")->as_string() == "display")
               first_session_of(r).as_object().insert("outputFilename", Value("../x"));
         });
       },
       false, false, "invalid configuration: the screen video has no file"},
      {"a screen configuration that is not an object",
       [](const fs::path& first) {
         edit_metadata(first, [](Value& metadata) {
           for (Value& r : metadata.as_object().get("recorders")->as_array())
             if (r.find("type")->as_string() == "display") r.as_object().insert("configuration", Value("x"));
         });
       },
       false, false, "invalid configuration: the screen recorder's configuration is not an object"},
  };
  const fs::path root = testing::fresh_folder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name serves as a path. The slash in "metadata.json naming ../x" makes a folder
    // "metadata.json naming .." with x inside; that is an ordinary name, not a step up, so the
    // case stays under root.
    const fs::path first = testing::make_recording(root / c.name / "first", testing::full_recording({320, 180, 30, 3}));
    // The first has no microphone, so the join has to add a new file to it, which a failure must
    // take away again.
    const fs::path second = testing::make_recording(root / c.name / "second",
                                                    testing::full_recording({320, 180, 30, 2}, {.microphone = true}));
    if (c.arrange) c.arrange(first);
    // A cursor picture the first does not have, so that one is copied over.
    fs::copy_file(second / "cursors" / "arrow.png", second / "cursors" / "hand.png");
    // Both snapshots come after all preparation and before the join, so any difference is the
    // join's doing.
    const auto first_before = vl::testing::folder_snapshot(first);
    const auto second_before = vl::testing::folder_snapshot(second);
    JoinRun run;
    run.cancel = c.cancel;
    // Declared outside the condition so that the thread lives through the join. It is started
    // first because the work folder it watches exists only while the join runs.
    std::jthread killer;
    if (c.kill_ffmpeg) killer = testing::kill_ffmpeg_in(first / kJoinFolder);
    auto outcome = run(first, second);
    // Assigning an empty jthread asks the old one to stop and waits for it, so no killer is left
    // running during the comparisons or the next case.
    killer = {};
    ASSERT_FALSE(outcome);
    if (c.error) {
      EXPECT_EQ(outcome.error().fmt(), c.error);
    }
    if (c.kill_ffmpeg) {
      EXPECT_TRUE(outcome.error().fmt().starts_with("capture: ffmpeg could not join the projects")) << outcome.error().fmt();
    }
    EXPECT_EQ(vl::testing::folder_snapshot(first), first_before) << outcome.error().fmt();
    EXPECT_EQ(vl::testing::folder_snapshot(second), second_before);
  }
}

// The caller's own later step failed: the join it did not keep is undone, the parts, bounds and
// appended stretch it wrote into metadata.json and the cursor picture it copied included.
TEST(JoinRecordings, AJoinNotKeptLeavesTheFirstRecordingByteForByte) {
  const fs::path root = testing::fresh_folder();
  const fs::path first = testing::make_recording(root / "first", testing::full_recording({320, 180, 30, 2}));
  const fs::path second = testing::make_recording(root / "second", testing::full_recording({480, 300, 30, 2}));
  fs::copy_file(second / "cursors" / "arrow.png", second / "cursors" / "hand.png");
  const auto first_before = vl::testing::folder_snapshot(first);
  // Declared outside the block because the join holds on to neither's ownership: it gets
  // references, and these must outlive it.
  std::atomic<std::uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  {
    // Called directly, since JoinRun would keep the join.
    auto joined = join_recordings(first, second, kWholeFrame, kWholeFrame, progress, cancel);
    ASSERT_TRUE(joined) << joined.error().fmt();
    EXPECT_TRUE(joined->outcome().reframed);
    // Shows that the join had already changed the folder. Without this the final comparison would
    // also pass for a join that wrote nothing until it was kept.
    EXPECT_NE(testing::read_text(first / "metadata.json").find("vlParts"), std::string::npos);
  }
  // The block's end has destroyed the join that was not kept, and that is what undoes it.
  EXPECT_EQ(vl::testing::folder_snapshot(first), first_before);
}

}  // namespace
}  // namespace vl_capture::merge
