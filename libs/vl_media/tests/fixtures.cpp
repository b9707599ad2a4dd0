/*
 * Makes small media files with ffmpeg and keeps them on disk, so later calls and later processes
 * with the same VL_TEST_TMP find them ready. The first call to fixtures() fills in the paths and,
 * holding a lock on the folder, makes what is absent; later calls return the same object. Trouble
 * running a tool is recorded as a failure of the current test and the helper returns, so callers
 * may get an empty string or fewer frames.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <functional>

#include "vl_core/testing/dir_lock.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_platform/child_process.h"

namespace vl_media::testing {
namespace fs = std::filesystem;

std::vector<reader::VideoFrame> first_frames(const fs::path& file, const reader::DecodeOptions& options, int count) {
  auto decoder = reader::VideoDecoder::open(file, options);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns one. The loop condition tests the decoder again for that reason.
  EXPECT_TRUE(decoder) << decoder.error().text();
  std::vector<reader::VideoFrame> frames;
  for (int i = 0; decoder && i < count; ++i) {
    auto frame = decoder->next_frame();
    // The outer test catches a decoding error, the inner one the end of the video; both just end
    // the list, so callers must check its size.
    if (!frame || !*frame) break;
    frames.push_back(std::move(**frame));
  }
  return frames;
}

std::string run_tool(const std::string& tool, const std::vector<std::string>& args) {
  auto r = vl_platform::run_to_completion(vl_platform::Command{tool, args});
  if (!r) {
    ADD_FAILURE() << tool << ": " << r.error().message();
    return {};
  }
  if (r->exit_code != 0) {
    ADD_FAILURE() << tool << " failed: " << r->stderr_bytes;
    return {};
  }
  return r->stdout_bytes;
}

namespace {

// Makes `out` with ffmpeg unless it is there. ffmpeg writes a temporary name with the same
// extension, renamed into place when complete, so an interrupted run leaves no half file.
void make(const fs::path& out, const std::vector<std::string>& args) {
  // Existence is the whole test: after a change to the arguments, the old file stays in use until
  // it is deleted.
  if (fs::exists(out)) return;
  // clip.mp4 is written as clip.partial.mp4; ffmpeg picks the container by the extension, so it
  // has to stay last.
  const fs::path tmp = out.parent_path() / (out.stem().string() + ".partial" + out.extension().string());
  std::vector<std::string> all = vl::testing::quiet_ffmpeg_args(args);
  all.push_back(tmp.string());
  run_tool("ffmpeg", all);
  fs::rename(tmp, out);
}

// Makes the folder of `playlist` with ffmpeg unless the playlist is there, the same way: ffmpeg
// writes into "<folder>.partial", renamed into place when complete. `args` are given that
// temporary folder, for segment names; the playlist's own name is added last.
void make_playlist(const fs::path& playlist, const std::function<std::vector<std::string>(const fs::path&)>& args) {
  if (fs::exists(playlist)) return;
  const fs::path folder = playlist.parent_path();
  const fs::path tmp = folder.parent_path() / (folder.filename().string() + ".partial");
  // Segments left by an interrupted run would otherwise be renamed into place with the new ones.
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  std::vector<std::string> all = vl::testing::quiet_ffmpeg_args(args(tmp));
  all.push_back((tmp / playlist.filename()).string());
  run_tool("ffmpeg", all);
  // A folder cannot be renamed onto one that still has files in it, so a folder without its
  // playlist is cleared first.
  fs::remove_all(folder);
  fs::rename(tmp, folder);
}

Fixtures generate() {
  Fixtures f;
  f.dir = fs::path(VL_TEST_TMP) / "fixtures";
  fs::create_directories(f.dir);
  f.clip_mp4 = f.dir / "clip.mp4";
  f.tone_m4a = f.dir / "tone.m4a";
  f.tone_wav = f.dir / "tone.wav";
  f.hls = f.dir / "hls" / "rec.m3u8";
  f.odd_mkv = f.dir / "odd.mkv";
  // Taken before the first existence check and held until the function returns, so checking and
  // making happen under the same lock.
  vl::testing::DirLock lock(f.dir);
  make(f.clip_mp4, {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=1", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                    "-shortest"});
  make(f.tone_m4a, {"-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=44100", "-c:a", "aac"});
  make(f.tone_wav, {"-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=48000", "-c:a", "pcm_f32le"});
  // Chroma at full resolution allows the odd 63x47 size, which 4:2:0 cannot halve evenly.
  make(f.odd_mkv, {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1", "-vf", "scale=63:47", "-pix_fmt",
                   "yuv444p", "-c:v", "ffv1"});
  make_playlist(f.hls, [](const fs::path&) -> std::vector<std::string> {
    // A keyframe every 25 frames at 25 fps is one a second, which lets the segments be cut at the
    // one second asked for.
    return {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-g", "25",
            "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod"};
  });
  f.fmp4_hls = f.dir / "fmp4-hls" / "red.m3u8";
  // The segment names are given as a full path, so they must point into the temporary folder to
  // move with it. The colour changes at 1.5 s, inside the second segment rather than at a cut.
  make_playlist(f.fmp4_hls, [](const fs::path& tmp) -> std::vector<std::string> {
    return {"-filter_complex", "color=red:s=160x120:r=25:d=1.5[a];color=blue:s=160x120:r=25:d=1.5[b];[a][b]concat",
            "-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "1",
            "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4", "-hls_flags", "independent_segments",
            "-hls_list_size", "0", "-start_number", "1", "-hls_fmp4_init_filename", "red-0000.mp4",
            "-hls_segment_filename", (tmp / "red-%04d.m4s").string()};
  });
  return f;
}

}  // namespace

const Fixtures& fixtures() {
  // A local static is initialised once even when threads race for it; if generate() throws, the
  // next call tries again.
  static const Fixtures f = generate();
  return f;
}

fs::path scratch_dir(const std::string& name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "scratch" / name;
  // Clearing happens at the start, so a test's output stays until the same name is asked for
  // again. Tests that may run at the same time need different names.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace vl_media::testing
