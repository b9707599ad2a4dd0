/*
 * Builds the packages and media that the session tests run on. The media comes from ffmpeg's
 * generated sources and is kept under VL_TEST_TMP, where later runs find it by its final name.
 * make_package() copies it into a freshly emptied scratch folder beside a project file and
 * metadata, so a test may damage its package without touching the shared media. The
 * recorder-segment helpers then rework such a finished package in place, so they come after
 * make_package().
 */
#include "package_fixture.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "vl_core/testing/dir_lock.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_platform/child_process.h"
#include "vl_project/envelope.h"

namespace vl_session::testing {
namespace fs = std::filesystem;

namespace {

// Returns void because ASSERT_TRUE can be used only in such a function. The failure message is
// ffmpeg's stderr if it ran, else the reason it could not be started.
void ffmpeg(const std::vector<std::string>& args) {
  auto r = vl_platform::run_to_completion(vl_platform::Command{"ffmpeg", vl::testing::quiet_ffmpeg_args(args)});
  ASSERT_TRUE(r && r->exit_code == 0) << (r ? r->stderr_bytes : r.error().message());
}

// Lossless pictures: x264's lossy output follows its thread count and the machine's vector
// instructions (AVX-512 against AVX2 gives other pictures), which would change the pictures the
// golden frames were kept from. Lossless, a decode gives back the generator's own pictures.
Media generate() {
  Media m;
  const fs::path dir = fs::path(VL_TEST_TMP) / "media";
  fs::create_directories(dir);
  // Held until the function returns, so the check for a file and its making are one step for
  // everyone taking this lock.
  vl::testing::DirLock lock(dir);
  m.hls_dir = dir / "hls";
  m.camera = dir / "camera.mp4";
  m.tone = dir / "tone.m4a";
  if (!fs::exists(m.hls_dir / "screen.m3u8")) {
    // ffmpeg writes under a partial name and a rename publishes the result, so the final name
    // never stands for a half-written recording. A partial folder from an interrupted run is
    // cleared first.
    const fs::path tmp = dir / "hls.partial";
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    // At 30 fps, "-g 30" gives a keyframe at least every second. HLS segments are cut at
    // keyframes, so "-hls_time 1" can split the 4 s into 1 s segments.
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=4", "-c:v", "libx264", "-qp", "0",
            "-g", "30", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
            (tmp / "screen.m3u8").string()});
    // A folder without its playlist may still be there, and a rename onto a folder that is not
    // empty fails.
    fs::remove_all(m.hls_dir);
    fs::rename(tmp, m.hls_dir);
  }
  if (!fs::exists(m.camera)) {
    // "partial" stands before the extension because ffmpeg chooses the container by the extension.
    ffmpeg({"-f", "lavfi", "-i", "smptebars=size=160x120:rate=30:duration=4", "-c:v", "libx264", "-qp",
            "0", "-pix_fmt", "yuv420p", (dir / "camera.partial.mp4").string()});
    fs::rename(dir / "camera.partial.mp4", m.camera);
  }
  if (!fs::exists(m.tone)) {
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "aac", (dir / "tone.partial.m4a").string()});
    fs::rename(dir / "tone.partial.m4a", m.tone);
  }
  return m;
}

// The recorder's layout of the fixture's screen picture, made once per build tree.
fs::path fragmented_screen() {
  const fs::path dir = fs::path(VL_TEST_TMP) / "media";
  fs::create_directories(dir);
  // The same lock folder as in generate(), so the two never build media at the same time.
  vl::testing::DirLock lock(dir);
  const fs::path out = dir / "hls-fmp4";
  if (!fs::exists(out / "screen.m3u8")) {
    const fs::path tmp = dir / "hls-fmp4.partial";
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    // The init section and the first segment share the stem "screen-0000" and differ by extension,
    // .mp4 against .m4s. The segment pattern has to match recorder_segment().
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=4", "-c:v", "libx264", "-qp", "0", "-g", "30",
            "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_segment_type",
            "fmp4", "-hls_fmp4_init_filename", "screen-0000.mp4", "-hls_segment_filename",
            (tmp / "screen-%04d.m4s").string(), (tmp / "screen.m3u8").string()});
    fs::remove_all(out);
    fs::rename(tmp, out);
  }
  return out;
}

}  // namespace

namespace {

// Segment 2 gives recording/screen-0002.m4s. The numbers start at 0.
fs::path recorder_segment(const fs::path& package, int n) {
  char segment[32];
  std::snprintf(segment, sizeof segment, "screen-%04d.m4s", n);
  return package / "recording" / segment;
}

}  // namespace

void use_recorder_segments(const fs::path& package, std::optional<int> cut) {
  const fs::path recording = package / "recording";
  for (const auto& entry : fs::directory_iterator(recording)) {
    const std::string name = entry.path().filename().string();
    // The old playlist has to go, since copy_file throws when its target exists. For the same
    // reason this works once per package: a second call would meet the .m4s files of the first.
    // The camera clip and metadata.json stay.
    if (name.starts_with("screen") && (name.ends_with(".ts") || name.ends_with(".m3u8"))) fs::remove(entry.path());
  }
  for (const auto& entry : fs::directory_iterator(fragmented_screen()))
    fs::copy_file(entry.path(), recording / entry.path().filename());
  if (!cut) return;
  const fs::path file = recorder_segment(package, *cut);
  // Whole-number division: 30000 bytes become 10000. This cuts the package's own copy, and the
  // playlist still lists the segment.
  fs::resize_file(file, fs::file_size(file) / 3);
}

void use_recorder_segments_without(const fs::path& package, int segment) {
  use_recorder_segments(package);
  // Removing a file that does not exist is no error, so a number outside 0 to 3 leaves the
  // recording whole.
  fs::remove(recorder_segment(package, segment));
}

const Media& media() {
  // Made on the first call and kept to the end of the process, so the returned reference stays
  // valid.
  static const Media m = generate();
  return m;
}

const vl_render::Gpu& gpu() {
  static const vl_render::Gpu g = [] {
    auto made = vl_render::Gpu::create();
    if (!made) {
      ADD_FAILURE() << made.error().to_string();
      // There is no Gpu to return here, so the process ends once the reason is reported.
      std::abort();
    }
    return *made;
  }();
  return g;
}

// Empties what an earlier call with this name left, so tests that may run at the same time need
// different names.
fs::path scratch_dir(const std::string& name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "scratch" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void write_text(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary and closes at the end of the statement, so the text can be read back
  // on return.
  std::ofstream(p, std::ios::binary) << text;
}

vl_project::Project basic_project() {
  vl_project::Project p;
  p.version = "4.0.0";
  p.id = "p1";
  p.name = "Fixture";
  vl_project::Scene scene;
  scene.type = "recording";
  scene.id = "sc1";
  scene.name = "Default";
  vl_project::Slice slice;
  slice.id = "s0";
  slice.source_end_ms = 3000;
  scene.slices.push_back(slice);
  p.scenes.push_back(std::move(scene));
  return p;
}

vl_project::Slice slice(const char* id, double start, double end) {
  vl_project::Slice s;
  s.id = id;
  s.source_start_ms = start;
  s.source_end_ms = end;
  return s;
}

// Needs a project with at least one scene, and replaces that scene's slices while masks and zooms
// are added to it.
void synthetic_scene(vl_project::Project& p) {
  auto& scene = p.scenes.front();
  // 1000 to 1500 ms of the recording is left out between s0 and s1. The card starts and ends at
  // 2500, so it takes nothing from the recording and s3 goes on from there.
  scene.slices = {slice("s0", 0, 1000), slice("s1", 1500, 2500), slice("card", 2500, 2500), slice("s3", 2500, 3500)};
  scene.slices[1].transition = vl_project::Transition{"crossfade", 400};
  scene.slices[2].card = vl_project::Card{500, "#203040"};
  vl_project::Mask mask;
  mask.id = "m";
  mask.type = "blur";
  mask.bounds = {{40, 30, 80, 40}};
  // With the zoom below, both effects lie inside s0 and overlap from 300 to 900 ms.
  mask.source_start_ms = 100;
  mask.source_end_ms = 900;
  scene.masks.push_back(mask);
  vl_project::Zoom zoom;
  zoom.id = "z";
  zoom.type = "manual";
  zoom.zoom = 2;
  zoom.manual_target_point = vl_project::Point{0.5, 0.5};
  zoom.has_instant_animation = true;
  zoom.source_start_ms = 300;
  zoom.source_end_ms = 900;
  scene.zooms.push_back(zoom);
  p.config.styles.background.type = "gradient";
}

void write_project(const fs::path& dir, const vl_project::Project& project) {
  write_text(dir / "project.json",
             vl_project::write_envelope(vl_project::Envelope{vl_json::write_record(project), std::nullopt}));
}

// `display_extra` is pasted as it is between the braces of "configuration", so it has to be JSON
// members without braces of their own.
std::string display_metadata(bool camera, const std::string& display_extra) {
  std::string recorders =
      R"({"id": "channel-1-display", "type": "display", "configuration": {)" + display_extra +
      R"(}, "sessions": [{"durationMs": 4000, "processTimeStartMs": 1000, "processTimeEndMs": 5000,
          "unixStartMs": 0, "unixEndMs": 4000, "outputFilename": "screen.mp4"}]})";
  if (camera) {
    recorders += R"(, {"id": "channel-2-webcam", "type": "webcam", "sessions": [{"durationMs": 4000,
        "processTimeStartMs": 800, "processTimeEndMs": 4800, "unixStartMs": 0, "unixEndMs": 4000,
        "outputFilename": "camera.mp4"}]})";
  }
  return R"({"recorders": [)" + recorders + "]}";
}

fs::path make_package(const std::string& name, bool camera, const std::function<void(vl_project::Project&)>& edit) {
  const fs::path dir = scratch_dir(name) / "p.vorelle";
  fs::create_directories(dir / "recording");
  vl_project::Project project = basic_project();
  // Runs before the project is written, so the edit reaches project.json. An empty function is
  // skipped.
  if (edit) edit(project);
  write_project(dir, project);
  write_text(dir / "recording" / "metadata.json",
             display_metadata(camera));
  for (const auto& entry : fs::directory_iterator(media().hls_dir)) {
    if (entry.path().filename() != ".lock") fs::copy_file(entry.path(), dir / "recording" / entry.path().filename());
  }
  // The same flag adds the webcam recorder to the metadata, so the clip and its entry come and go
  // together.
  if (camera) fs::copy_file(media().camera, dir / "recording" / "camera.mp4");
  return dir;
}

}  // namespace vl_session::testing
