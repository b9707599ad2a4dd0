/*
 * Builds recording folders on disk for tests: description files, screen and camera video, sound,
 * input events and a cursor picture, as the spec asks. ffmpeg encodes each distinct clip once into
 * a cache in the build tree, and recordings get copies of it. The description files are written
 * before the media, because an MP4 camera file has its name put into them afterwards. Most
 * failures are reported as test expectations, and building goes on.
 */
#include "vl_capture/testing/recording_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "vl_capture/video_encoder.h"
#include "vl_core/replace_file.h"
#include "vl_core/testing/dir_lock.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_core/testing/proc_files.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_platform/child_process.h"
#include "vl_recording/cursor/cursor_store.h"
#include "vl_recording/file_names.h"
#include "vl_recording/file_read.h"
#include "vl_recording/input/event_file.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_capture::testing {
namespace fs = std::filesystem;
namespace {

constexpr std::uint32_t kCameraWidth = 160;
constexpr std::uint32_t kCameraHeight = 90;

// The same text goes into the ffmpeg arguments and the cache names: 4 gives "4.000" in both.
// Lengths that round to the same millisecond therefore share a clip that is right for both.
std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

bool run_ffmpeg(std::vector<std::string> args, const fs::path& working_dir) {
  vl_platform::Command command{"ffmpeg", vl::testing::quiet_ffmpeg_args(args)};
  command.stderr_mode = vl_platform::Stream::Pipe;
  command.working_dir = working_dir.string();
  auto ran = vl_platform::run_to_completion(command);
  const bool ok = ran && ran->exit_code == 0;
  EXPECT_TRUE(ok) << (ran ? ran->stderr_bytes : ran.error().message());
  return ok;
}

// The folder `name` of the build tree's media cache, made by `make` into an empty folder the
// first time; a half-made one is never seen, because it is renamed into place when complete.
fs::path cached(const std::string& name, const std::function<bool(const fs::path& into)>& make) {
  // An existing folder is never made again, so the name must hold everything that varies in the
  // content. After a change to fixed encoder arguments, old clips stay in use until the name
  // changes or the cache is emptied.
  const fs::path root = VL_FIXTURE_MEDIA;
  const fs::path out = root / name;
  fs::create_directories(root);
  // Taken before the check below, so that of several callers wanting the same clip one encodes it
  // and the others wait and find it. The lock is per name, so different clips can be made at once.
  const vl::testing::DirLock lock(root, "." + name + ".lock");
  if (!fs::exists(out)) {
    const fs::path partial = out.string() + ".partial";
    fs::remove_all(partial);
    fs::create_directories(partial);
    // On failure the returned path does not exist, and the partial folder is left for the next
    // call to remove and start over.
    if (!make(partial)) return out;
    fs::rename(partial, out);
  }
  return out;
}

std::vector<std::string> picture_input(std::uint32_t width, std::uint32_t height, int fps, double seconds) {
  return {"-f", "lavfi", "-i",
          "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=" + std::to_string(fps) +
              ":duration=" + seconds_text(seconds)};
}

std::vector<std::string> tone_input(int frequency, double seconds) {
  return {"-f", "lavfi", "-i",
          "sine=frequency=" + std::to_string(frequency) + ":sample_rate=48000:duration=" + seconds_text(seconds)};
}

// An HLS video of the test picture under `stem`, as the recorder writes its screen and camera.
fs::path hls_video(const std::string& stem, std::uint32_t width, std::uint32_t height, int fps, double seconds) {
  // The stem is part of the key because the files are named after it: a screen and a camera of the
  // same size, rate and length still need separate folders.
  const std::string key = stem + "-" + std::to_string(width) + "x" + std::to_string(height) + "-" +
                          std::to_string(fps) + "fps-" + seconds_text(seconds) + "s";
  return cached(key, [&](const fs::path& into) {
    std::vector<std::string> args = picture_input(width, height, fps, seconds);
    for (std::string a : {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g"}) args.push_back(a);
    // A keyframe at least once a second, whatever the frame rate, gives the HLS output places to
    // cut.
    args.push_back(std::to_string(fps));
    for (std::string& a : ffmpeg::hls_output_args(stem)) args.push_back(std::move(a));
    return run_ffmpeg(std::move(args), into);
  });
}

// A tone in AAC at 48 kHz, mono or stereo.
fs::path tone_file(int frequency, int channels, double seconds) {
  const std::string name = "tone-" + std::to_string(frequency) + "hz-" + std::to_string(channels) + "ch-" +
                           seconds_text(seconds) + "s";
  return cached(name, [&](const fs::path& into) {
                  std::vector<std::string> args = tone_input(frequency, seconds);
                  const std::vector<std::string> output = {"-ac", std::to_string(channels), "-c:a", "aac",
                                                           "-b:a", "128k", "tone.m4a"};
                  args.insert(args.end(), output.begin(), output.end());
                  return run_ffmpeg(std::move(args), into);
                }) /
         "tone.m4a";
}

// Throws if a file of that name is already there, so a recording needs a folder without earlier
// media. It takes only flat folders, as copy_file does not copy a directory.
void copy_folder_files(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(from)) fs::copy_file(entry.path(), to / entry.path().filename());
}

vl_recording::InputEvent event(std::string type, double process_ms, double x, double y) {
  vl_recording::InputEvent e;
  e.type = std::move(type);
  e.process_time_ms = process_ms;
  e.unix_time_ms = process_ms;
  e.x = x;
  e.y = y;
  return e;
}

// Each session gets its own event file, with the same click times counted from its own start. With
// a start of 1000 and a click at 500, the pointer moves at 1450, presses at 1500 and releases at
// 1580. The events are written in this order without sorting: they are in time order only if the
// first click is at 150 ms or later and each next one at least 130 ms after the last.
void write_event_files(const fs::path& dir, const RecordingSpec& spec) {
  const double x = spec.screen.width * 0.6, y = spec.screen.height * 0.6;
  for (const auto& session : spec.info.sessions) {
    auto files = vl_recording::input::SessionEventFiles::create(dir, session.index);
    EXPECT_TRUE(files);
    if (!files) continue;
    const double start = session.process_start_ms;
    (void)files->write(event("mouseMoved", start + 100, 40, 40));
    for (double t : spec.click_times_ms) {
      (void)files->write(event("mouseMoved", start + t - 50, x, y));
      (void)files->write(event("mouseDown", start + t, x, y));
      (void)files->write(event("mouseUp", start + t + 80, x, y));
    }
    EXPECT_TRUE(files->finish());
  }
}

// One 8x8 arrow-like picture stored as the recorder stores its first cursor.
void write_cursors(const fs::path& dir) {
  fs::create_directories(dir / "cursors");
  vl_recording::cursor::CursorImage image;
  image.width = image.height = 8;
  image.pixels.resize(8 * 8 * 4);
  // Fills the lower left triangle: row 2 has white in columns 0 and 1, black in column 2, and
  // leaves the rest at the zeros from resize, which are transparent.
  for (std::uint32_t row = 0; row < 8; ++row) {
    for (std::uint32_t col = 0; col <= row; ++col) {
      std::uint8_t* px = &image.pixels[(row * 8 + col) * 4];
      px[0] = px[1] = px[2] = col == row ? 0 : 255;
      px[3] = 255;
    }
  }
  vl_recording::cursor::CursorStore store(dir, 1);
  auto saved = store.save_image(vl_recording::cursor::kInitialCursorId, true, image,
                                vl_recording::cursor::pixel_hash(image.pixels));
  EXPECT_TRUE(saved) << (saved ? "" : saved.error().fmt());
}

// The camera recorder's session names its MP4 file in both description files.
void name_camera_file(const fs::path& dir, const std::string& file) {
  // The ASSERT macros return from this function only, which is why it must stay void; the caller
  // carries on after a failure. Both files must already have been written.
  for (const char* name : {"metadata.json", "metadata-raw.json"}) {
    auto text = vl_recording::read_file(dir / name);
    ASSERT_TRUE(text);
    auto doc = vl_json::parse(*text);
    ASSERT_TRUE(doc);
    for (vl_json::Value& recorder : doc->as_object().get("recorders")->as_array()) {
      if (recorder.find("type")->as_string() != "camera") continue;
      recorder.as_object().get("sessions")->as_array()[0].as_object().insert("outputFilename", vl_json::Value(file));
    }
    ASSERT_FALSE(vl::write_whole_file(dir / name, vl_recording::metadata::metadata_text(*doc)));
  }
}

// Gives media to session 0 alone, as long as the screen video; further sessions in the spec get
// none. Microphone and system sound differ in pitch and channel count, so a mix-up of the two can
// be noticed.
void write_media(const fs::path& dir, const RecordingSpec& spec) {
  const double seconds = spec.screen.seconds;
  for (const auto& audio : spec.info.audio) {
    const bool mic = audio.kind == "microphone";
    fs::copy_file(tone_file(mic ? 440 : 660, mic ? 1 : 2, seconds),
                  dir / vl_recording::session_file_name(audio.channel, audio.kind, 0, "m4a"));
  }
  if (!spec.info.camera) return;
  const std::uint64_t channel = spec.info.camera->channel;
  if (spec.camera_file == CameraFile::Hls) {
    copy_folder_files(hls_video(vl_recording::recorder_id(channel, "camera") + "-0", kCameraWidth, kCameraHeight,
                                spec.screen.fps, seconds),
                      dir);
    return;
  }
  const std::string file = vl_recording::session_file_name(channel, "camera", 0, "mp4");
  // The clip has a neutral name in the cache, so one serves any channel and takes the channel's
  // file name when copied. The picture size is not in the key: a change to the camera constants
  // needs a new key or an emptied cache.
  const fs::path made = cached("camera-mp4-" + std::to_string(spec.screen.fps) + "fps-" + seconds_text(seconds) + "s",
                               [&](const fs::path& into) {
                                 std::vector<std::string> args =
                                     picture_input(kCameraWidth, kCameraHeight, spec.screen.fps, seconds);
                                 for (std::string a : {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                                       "yuv420p", "camera.mp4"})
                                   args.push_back(a);
                                 return run_ffmpeg(std::move(args), into);
                               });
  fs::copy_file(made / "camera.mp4", dir / file);
  name_camera_file(dir, file);
}

}  // namespace

RecordingSpec screen_recording() {
  RecordingSpec spec;
  spec.info.version = "1.0.0";
  spec.info.bounds = {0, 0, 320, 180};
  // Both clocks span the same 4000 ms. A caller that changes the screen's length on this spec has
  // to change the session too, as full_recording does.
  spec.info.sessions = {{0, 1000, 5000, 1714566896000, 1714566900000}};
  spec.info.capture_keystrokes = true;
  return spec;
}

RecordingSpec full_recording(const ScreenVideo& screen, const RecordingSounds& with) {
  RecordingSpec spec = screen_recording();
  spec.screen = screen;
  const double ms = screen.seconds * 1000;
  spec.info.bounds = {0, 0, static_cast<double>(screen.width), static_cast<double>(screen.height)};
  spec.info.sessions = {{0, 1000, 1000 + ms, 1714566896000, 1714566896000 + ms}};
  // Channels are numbered without gaps in the order microphone, system sound, camera. With all
  // three they are 2, 3 and 4; with the camera alone it gets 2.
  std::uint64_t channel = 2;
  if (with.microphone) spec.info.audio.push_back({"default", "microphone", channel++});
  if (with.system_audio) spec.info.audio.push_back({std::nullopt, "systemAudio", channel++});
  if (with.camera) spec.info.camera = vl_recording::CameraChannel{"Test Camera", channel++};
  return spec;
}

// Events and cursors need capture_keystrokes as well as their own switch. The metadata comes first
// because name_camera_file reads it back and rewrites it.
fs::path make_recording(const fs::path& dir, const RecordingSpec& spec) {
  fs::create_directories(dir);
  auto written = vl_recording::metadata::write_metadata(spec.info, dir, "complete");
  EXPECT_TRUE(written) << (written ? "" : written.error().fmt());
  if (spec.screen_video) {
    const ScreenVideo& s = spec.screen;
    copy_folder_files(hls_video(vl_recording::recorder_id(vl_recording::kDisplayChannel, "display") + "-0", s.width,
                                s.height, s.fps, s.seconds),
                      dir);
  }
  if (spec.media_files) write_media(dir, spec);
  if (spec.info.capture_keystrokes) {
    if (spec.event_files) write_event_files(dir, spec);
    if (spec.cursors) write_cursors(dir);
  }
  return dir;
}

// Returns the file in the cache itself, not a copy, so a test that wants to alter or remove it
// must copy it first.
fs::path clip_video(const ScreenVideo& picture, bool sound) {
  const std::string key = "clip-" + std::to_string(picture.width) + "x" + std::to_string(picture.height) + "-" +
                          std::to_string(picture.fps) + "fps-" + seconds_text(picture.seconds) + "s" +
                          (sound ? "-sound" : "-silent");
  return cached(key, [&](const fs::path& into) {
           std::vector<std::string> args = picture_input(picture.width, picture.height, picture.fps, picture.seconds);
           if (sound) {
             for (std::string& a : tone_input(880, picture.seconds)) args.push_back(std::move(a));
           }
           for (std::string a : {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}) args.push_back(a);
           if (sound) {
             for (std::string a : {"-c:a", "aac", "-b:a", "96k"}) args.push_back(a);
           }
           args.push_back("clip.mp4");
           return run_ffmpeg(std::move(args), into);
         }) /
         "clip.mp4";
}

// Kills the first ffmpeg found running in the given folder, then ends. The caller must keep the
// returned thread: destroying it asks the loop to stop and waits for it.
std::jthread kill_ffmpeg_in(const fs::path& work) {
  return std::jthread([work](std::stop_token stop) {
    while (!stop.stop_requested()) {
      for (const pid_t pid : vl::testing::proc_ids("/proc")) {
        const fs::path entry = fs::path("/proc") / std::to_string(pid);
        std::error_code link_ec;
        // The folder check spares the ffmpeg runs of other tests. The link holds the resolved
        // absolute path, so `work` must be absolute and free of symbolic links, or nothing
        // matches. A process that has ended or may not be read gives an empty path and is passed
        // over.
        if (fs::read_symlink(entry / "cwd", link_ec) != work) continue;
        if (vl::testing::read_proc_file(entry / "comm") != "ffmpeg\n") continue;
        ::kill(pid, SIGKILL);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

}  // namespace vl_capture::testing
