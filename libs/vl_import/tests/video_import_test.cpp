// A video file becomes a new project: converted into a recording folder, described, packaged.
#include "vl_import/video_import.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <thread>

#include "lavfi_video.h"
#include "media_probe.h"
#include "import_fixture.h"
#include "vl_core/testing/proc_files.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"
#include "vl_project/package.h"
#include "vl_session/preview_picture.h"

namespace vl_import {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Places = testing::ImportFixture;
using testing::kImportClock;

// The number at a path of keys (and array indices); -1 when something on the way is missing.
double number_at(const vl_json::Value& v, std::initializer_list<std::string_view> path) {
  // Each step moves `at` one level down without copying. A value on the way that is neither an
  // array nor an object ends the walk with -1.
  const vl_json::Value* at = &v;
  for (std::string_view key : path) {
    if (at->is_array()) {
      // Only the first character of an array key is read, so indices run from "0" to "9". A
      // character below '0' turns into a huge unsigned number and fails the range check.
      const std::size_t i = std::size_t(key[0] - '0');
      if (i >= at->as_array().size()) return -1;
      at = &at->as_array()[i];
    } else if (!at->is_object() || !(at = at->find(key))) {
      return -1;
    }
  }
  // A value that is there but is not a number also gives -1, so callers should not use -1 as an
  // expected value.
  return at->is_number() ? at->as_double() : -1;
}

std::string bytes_of(const fs::path& p) { return vl_capture::testing::read_text(p); }

// EXPECT is used because ASSERT macros cannot return from a function with a result. A failed parse
// is recorded and the caller goes on with a default Value.
vl_json::Value metadata_of(const fs::path& recording) {
  auto parsed = vl_json::parse(bytes_of(recording / "metadata.json"));
  EXPECT_TRUE(parsed);
  return parsed ? *parsed : vl_json::Value();
}

TEST(VideoImport, FolderNameIsStemAndLocalTime) {
  Places p;
  // Only the last extension is dropped, so the dot inside "demo.final" stays. A path ending in a
  // slash has no stem, and "Video" takes its place.
  EXPECT_EQ(import_folder_name("/v/demo.final.mp4", kImportClock), "Import demo.final 2024-05-06 14.03.09");
  EXPECT_EQ(import_folder_name("/v/", kImportClock), "Import Video 2024-05-06 14.03.09");
}

// Each row is a full import of a generated clip, checked from the files on disk up to the opened
// project. `tall` tells whether the project is expected to have a device frame key.
TEST(VideoImport, VideosBecomePackagesWithTheSourcesPictureLengthAndSound) {
  const struct {
    const char* name;
    vl_capture::testing::LavfiVideo video;
    bool copied;
    bool tall;
    std::pair<int, int> picture{};  // the screen video's size when it is not the source's
  } cases[] = {
      {"talk.mp4", {.size = "320x180"}, true, false},
      {"silent.mov", {.size = "320x240", .codec = {"-c:v", "mjpeg"}, .sound = false}, false, false},
      {"phone.mp4", {.size = "180x320", .sound = false}, true, true},
      // Encoded again as H.264, which takes even sizes only.
      {"odd.mov", {.size = "321x241", .codec = {"-c:v", "mjpeg"}, .sound = false, .source = "testsrc"}, false, false,
       {322, 242}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture per case keeps the folders apart, which the check for an empty recordings
    // folder depends on.
    Places p;
    const fs::path video = p.dir / c.name;
    ASSERT_TRUE(vl_capture::testing::make_video(video, c.video));
    // Taken before the import, to show afterwards that the source was not changed.
    const std::string source_bytes = bytes_of(video);
    OpenProgress progress;
    auto made = import_video_file(video, progress, p.places);
    ASSERT_TRUE(made) << made.error().text();
    // Preview writes can go on after the import has returned, so they get up to 30 seconds to
    // finish before the package is examined.
    vl_session::preview::wait_for_pending_writes(30s);

    EXPECT_EQ(bytes_of(video), source_bytes);
    EXPECT_EQ(made->parent_path(), p.places.projects);
    // The clip lasts about 2 seconds, so a total counted in milliseconds is near 2000; 1900 leaves
    // room for rounding to whole frames.
    EXPECT_GE(progress.total.load(), 1900u);
    EXPECT_EQ(progress.done.load(), progress.total.load());
    // The recording folder moved into the package: nothing is left in the recordings folder.
    EXPECT_TRUE(fs::is_empty(p.places.recordings));
    const fs::path recording = *made / "recording";
    const auto screen = vl_capture::testing::probe(recording / "channel-1-display-0.m3u8");
    EXPECT_EQ(screen.at("codec_name"), "h264");
    // stoi stops at the "x", so "320x180" gives 320, and substr(4) leaves "180". This works only
    // while every width in the table has three digits.
    const auto [w, h] = std::pair{std::stoi(c.video.size), std::stoi(c.video.size.substr(4))};
    // A zero width means the row names no separate picture size, and the source's own size is
    // expected.
    const auto [pw, ph] = c.picture.first ? c.picture : std::pair{w, h};
    EXPECT_EQ(vl_capture::testing::number(screen, "width"), pw);
    EXPECT_EQ(vl_capture::testing::number(screen, "height"), ph);
    // At 30 frames per second the tolerance of 0.15 seconds is four and a half frames.
    EXPECT_NEAR(vl_capture::testing::number(screen, "duration"), 2.0, 0.15);
    const fs::path mic = recording / "channel-2-microphone-0.m4a";
    // Checked in both directions: a silent source must not get a microphone file, not even an
    // empty one. ASSERT stops here before a missing file is probed.
    ASSERT_EQ(fs::exists(mic), c.video.sound);
    if (c.video.sound) {
      const auto sound = vl_capture::testing::probe(mic);
      EXPECT_EQ(sound.at("codec_name"), "aac");
      EXPECT_EQ(sound.at("sample_rate"), "48000");
      EXPECT_EQ(sound.at("channels"), "1");
    }
    // Copied H.264 keeps its stream; MJPEG is encoded again into H.264.
    EXPECT_EQ(fs::file_size(recording / "channel-1-display-0-0001.m4s") > 0, true);

    const vl_json::Value meta = metadata_of(recording);
    // ASSERT, because the next line dereferences the found member.
    ASSERT_NE(meta.find("zavodaroziveVersion"), nullptr);
    EXPECT_EQ(meta.find("zavodaroziveVersion")->as_string(), "vorelle-import-0.1.72");
    EXPECT_NEAR(number_at(meta, {"sessions", "0", "durationMs"}), 2000, 100);
    // A missing key would read as -1, so 0 also proves that the number was written.
    EXPECT_EQ(number_at(meta, {"sessions", "0", "processTimeStartMs"}), 0);
    // 1715004189 seconds is 2024-05-06 14:03:09 UTC, the time in the folder name. The import clock
    // therefore marks the end of the session.
    EXPECT_EQ(number_at(meta, {"sessions", "0", "unixEndMs"}), 1715004189000.0);
    // Points into `meta`, which stays alive and unchanged for the rest of the case.
    const vl_json::Value* display = nullptr;
    int microphones = 0;
    for (const auto& r : meta.find("recorders")->as_array()) {
      const std::string_view type = r.find("type")->as_string();
      if (type == "display") display = &r;
      if (type == "microphone") {
        ++microphones;
        EXPECT_EQ(r.find("id")->as_string(), "channel-2-microphone");
        EXPECT_EQ(r.find("configuration")->find("deviceId")->as_string(), "imported");
      }
      // A recorder of another type fails here, so the metadata cannot gain one unnoticed.
      EXPECT_TRUE(type == "display" || type == "microphone") << type;
    }
    EXPECT_EQ(microphones, c.video.sound ? 1 : 0);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(number_at(*display, {"configuration", "videoCompressionSettings", "quality"}), 0.85);
    EXPECT_EQ(number_at(*display, {"configuration", "videoCompressionSettings", "maxKeyFrameInterval"}), 120);
    EXPECT_NEAR(number_at(*display, {"sessions", "0", "displayRefreshRate"}), 30, 0.01);
    // The bounds keep the source's size even where the encoded picture differs: odd.mov has bounds
    // of 321x241 around a 322x242 video.
    EXPECT_EQ(number_at(*display, {"sessions", "0", "bounds", "width"}), w);
    EXPECT_EQ(number_at(*display, {"sessions", "0", "bounds", "height"}), h);

    auto package = vl_project::open_package(*made);
    ASSERT_TRUE(package) << package.error().fmt();
    // The project is named after the file alone, without the "Import" prefix and the time of the
    // recording folder.
    EXPECT_EQ(package->project.name, fs::path(c.name).stem().string());
    EXPECT_EQ(package->project.config.device.frame_key.has_value(), c.tall);
  }
}

// The pid of our child ffmpeg, once one runs.
std::optional<pid_t> child_ffmpeg() {
  // A process may end between the listing and the reading of its stat, hence the optional. The
  // parent check leaves out an ffmpeg started by another process, which the test must not kill.
  for (const pid_t pid : vl::testing::proc_ids("/proc"))
    if (const auto stat = vl::testing::read_proc_stat(fs::path("/proc") / std::to_string(pid));
        stat && stat->name() == "ffmpeg" && stat->parent() == getpid())
      return pid;
  return std::nullopt;
}

TEST(VideoImport, FailuresLeaveTheVideoAndNoFolderBehind) {
  Places p;
  const fs::path video = p.dir / "clip.mp4";
  // Re-encoded at a real-time pace, so the conversion runs while the test steps in.
  ASSERT_TRUE(vl_capture::testing::make_video(
      video, {.size = "640x360", .seconds = 600, .rate = 2, .codec = {"-c:v", "mjpeg", "-q:v", "31"}, .sound = false}));
  // One source serves several failing imports; its bytes are compared once, after the last of
  // them.
  const std::string source_bytes = bytes_of(video);
  // Runs an import while a second thread waits for the first progress and then calls `step`.
  // Returns the error text, or "made" if the import succeeded, so that a comparison with the
  // expected text fails readably.
  const auto failure = [&](auto step) {
    OpenProgress progress;
    // Declared after `progress`, so the thread is joined before the object it reads is destroyed.
    std::jthread stepper([&](std::stop_token stop) {
      while (!stop.stop_requested() && progress.done == 0) std::this_thread::sleep_for(5ms);
      // When the import ended before any progress was seen, the step is left out.
      if (!stop.stop_requested()) step(progress);
    });
    auto made = import_video_file(video, progress, p.places);
    // Releases the stepper from its wait when an import fails before making progress.
    stepper.request_stop();
    EXPECT_FALSE(made);
    return made ? std::string("made") : made.error().text();
  };
  EXPECT_EQ(failure([](OpenProgress& progress) { progress.cancel.request_stop(); }), "capture: cancelled");
  const std::string killed = failure([](OpenProgress&) {
    // Looks for the child for about a second, 200 times 5 ms. If none turns up, nothing is killed
    // and the import is left to succeed, which `failure` reports.
    for (int i = 0; i < 200; ++i) {
      if (auto pid = child_ffmpeg()) {
        ::kill(*pid, SIGKILL);
        return;
      }
      std::this_thread::sleep_for(5ms);
    }
  });
  // Only the start is compared, since the rest of the text depends on how ffmpeg ended.
  EXPECT_TRUE(killed.starts_with("capture: ffmpeg could not convert the video: ")) << killed;
  // Covers both the cancelled and the killed conversion.
  EXPECT_EQ(p.left(), std::vector<std::string>{});

  // A second import of the video within the same second finds the first one's folder in use.
  fs::create_directories(p.places.recordings / "Import clip 2024-05-06 14.03.09");
  // The folder must hold a file, because the refusal is for one that is not empty. The fixed clock
  // makes its name known in advance.
  std::ofstream(p.places.recordings / "Import clip 2024-05-06 14.03.09/channel-1-display-0.m3u8") << "#EXTM3U";
  EXPECT_EQ(failure([](OpenProgress&) {}),
            "output directory already exists and is not empty: " +
                (p.places.recordings / "Import clip 2024-05-06 14.03.09").string());
  // Clears the folder made by hand, so that the last check sees only what the next import leaves.
  fs::remove_all(p.places.recordings);

  // A folder of its own lets this file share the name clip.mp4 without overwriting the real video,
  // whose bytes are compared at the end.
  const fs::path text = p.dir / "text" / "clip.mp4";
  fs::create_directories(text.parent_path());
  std::ofstream(text) << "not a video";
  OpenProgress progress;
  auto not_video = import_video_file(text, progress, p.places);
  ASSERT_FALSE(not_video);
  EXPECT_TRUE(not_video.error().text().starts_with("invalid configuration: not a video ffmpeg can read: "))
      << not_video.error().text();
  EXPECT_EQ(bytes_of(text), "not a video");
  EXPECT_EQ(p.left(), std::vector<std::string>{});
  EXPECT_EQ(bytes_of(video), source_bytes);
}

// Here the conversion is complete when packaging fails, so the recording has to stay, unlike after
// a failed conversion.
TEST(VideoImport, ProjectsFolderBlockedByAFileKeepsTheConvertedRecording) {
  Places p;
  const fs::path video = p.dir / "clip.mp4";
  ASSERT_TRUE(vl_capture::testing::make_video(video, {.sound = false}));
  std::ofstream(p.dir / "blocked") << "a file";
  // The path leads through a regular file, so creating the folder fails whatever the user's
  // permissions are.
  p.places.projects = p.dir / "blocked" / "projects";
  OpenProgress progress;
  auto made = import_video_file(video, progress, p.places);
  ASSERT_FALSE(made);
  // The system's own message follows the colon and is not compared.
  EXPECT_TRUE(made.error().text().starts_with("creating " + p.places.projects.string() + ": ")) << made.error().text();
  const fs::path recording = p.places.recordings / "Import clip 2024-05-06 14.03.09";
  EXPECT_TRUE(fs::exists(recording / "metadata.json"));
  EXPECT_TRUE(fs::exists(recording / "channel-1-display-0.m3u8"));
}

TEST(ImportTool, PrintsTheNewPackageOrTheErrorWithStatusOne) {
  Places p;
  const fs::path video = p.dir / "clip.mp4";
  ASSERT_TRUE(vl_capture::testing::make_video(video));
  // Runs the built tool as a separate process, with both folders redirected into the fixture.
  const auto run = [&](const fs::path& source) {
    auto done = vl_platform::run_to_completion({VL_IMPORT_BIN,
                                                {"--recordings", p.places.recordings.string(), "--projects",
                                                 p.places.projects.string(), source.string()}});
    EXPECT_TRUE(done);
    return done ? *done : vl_platform::Completed{};
  };
  const auto made = run(video);
  EXPECT_EQ(made.exit_code, 0u) << made.stderr_bytes;
  // Standard output is the path and a newline and nothing else, so a script can use it directly.
  EXPECT_EQ(made.stdout_bytes, (p.places.projects / "clip.vorelle").string() + "\n");
  EXPECT_TRUE(fs::exists(p.places.projects / "clip.vorelle/recording/channel-1-display-0.m3u8"));

  // A path that does not exist is refused with the same text as a file that is not a video.
  const auto refused = run(p.dir / "missing.mp4");
  EXPECT_EQ(refused.exit_code, 1u);
  EXPECT_EQ(refused.stdout_bytes, "");
  EXPECT_TRUE(refused.stderr_bytes.starts_with("vl-import: invalid configuration: not a video ffmpeg can read: "))
      << refused.stderr_bytes;

  // Without ffprobe anywhere the tools are looked for, the probe says how to get ffmpeg.
  auto no_tools = vl_platform::run_to_completion(
      {"/usr/bin/env", {"-u", "VL_FFPROBE", "-u", "VL_FFMPEG", "PATH=/nonexistent", VL_IMPORT_BIN, video.string()}});
  // The tool itself still starts under this PATH only if VL_IMPORT_BIN contains a slash, as env
  // would otherwise search for it.
  ASSERT_TRUE(no_tools);
  EXPECT_EQ(no_tools->exit_code, 1u);
  EXPECT_EQ(no_tools->stderr_bytes,
            "vl-import: ffmpeg not found. Install it (brew install ffmpeg / winget install ffmpeg) or set "
            "VL_FFMPEG=/path/to/ffmpeg\n");
}

TEST(ImportTool, AppendAddsTheVideoToThePackageAndSavesIt) {
  Places p;
  const fs::path video = p.dir / "clip.mp4";
  ASSERT_TRUE(vl_capture::testing::make_video(video));
  auto made = vl_platform::run_to_completion({VL_IMPORT_BIN,
                                              {"--recordings", p.places.recordings.string(), "--projects",
                                               p.places.projects.string(), video.string()}});
  // The message guards against an empty `made`, which has no stderr to show.
  ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_bytes : "");
  const fs::path package = p.places.projects / "clip.vorelle";
  auto appended = vl_platform::run_to_completion({VL_IMPORT_BIN, {"--append", package.string(), video.string()}});
  ASSERT_TRUE(appended);
  EXPECT_EQ(appended->exit_code, 0u) << appended->stderr_bytes;
  EXPECT_EQ(appended->stdout_bytes, package.string() + "\n");
  // The same 2 second clip is appended to itself, and the one playlist now plays for 2 + 2 = 4
  // seconds.
  EXPECT_NEAR(vl_capture::testing::number(vl_capture::testing::probe(package / "recording/channel-1-display-0.m3u8"), "duration"),
              4, 0.1);
  auto opened = vl_project::open_package(package);
  ASSERT_TRUE(opened);
  const auto& slices = opened->project.scenes.at(0).slices;
  // ASSERT, because slices[1] is read next.
  ASSERT_EQ(slices.size(), 2u);
  // The second slice starts where the first clip's material ends in the joined recording, at 2000
  // ms.
  EXPECT_NEAR(slices[1].source_start_ms, 2000, 50);

  // A source that does not exist must fail in append mode as well, with the tool's name before the
  // error.
  auto refused = vl_platform::run_to_completion({VL_IMPORT_BIN, {"--append", package.string(), (p.dir / "x.mp4").string()}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->exit_code, 1u);
  EXPECT_TRUE(refused->stderr_bytes.starts_with("vl-import: ")) << refused->stderr_bytes;
}

}  // namespace
}  // namespace vl_import
