// The golden render check: a fixture package that uses every kind of thing the editor draws and
// mixes (the recorded cursor, clicks and a shortcut; an automatic zoom and two manual zooms that
// pan; a crossfade, a title card and a chapter on it; a blur mask; the camera split beside the
// screen; a caption from the microphone's transcript; a title and an image over the video; the
// microphone, a voice-over and music), drawn by vl-frame as a user would run it: chosen frames
// as PNGs and a 2.6 s export at 320x180 (MP4, and ProRes). A change that must not change what
// the program makes keeps every frame's pixels and the exports' streams identical to what was
// kept in render/ beside this file (render/README.md says what each file holds).
//
// After a deliberate change of the pictures or the sound, rewrite what is kept with
//   VL_WRITE_GOLDEN=1 build/apps/studio/tests/golden/vorelle_golden_tests
// and look at the new frames before committing them.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "vl_image/decode.h"
#include "vl_platform/child_process.h"

namespace vorelle::golden {
namespace {

namespace fs = std::filesystem;

const fs::path kKept = fs::path(VL_SOURCE_DIR) / "apps/studio/tests/golden/render";

bool writing() { return std::getenv("VL_WRITE_GOLDEN") != nullptr; }

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The child's standard output; a failure when it cannot start or does not end well.
std::string run(const std::string& program, const std::vector<std::string>& args) {
  auto r = vl_platform::run_to_completion(vl_platform::Command{program, args});
  if (!r) {
    ADD_FAILURE() << program << ": " << r.error().message();
    return {};
  }
  EXPECT_EQ(r->exit_code, 0) << program << " " << testing::PrintToString(args) << ":\n" << r->stderr_bytes;
  return r->stdout_bytes;
}

// The kept package with the generated media put in: the screen recording and the camera
// (lossless, so that their decoded pictures are the generator's own on any machine) and one
// tone as the microphone, the voice-over take and the music.
fs::path golden_package() {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const fs::path dir = vl_session::testing::scratch_dir("golden-render-" + test) / "Golden.vorelle";
  fs::copy(kKept / "package", dir, fs::copy_options::recursive);
  const auto& media = vl_session::testing::media();
  for (const auto& entry : fs::directory_iterator(media.hls_dir)) {
    if (entry.path().filename() != ".lock") fs::copy_file(entry.path(), dir / "recording" / entry.path().filename());
  }
  fs::copy_file(media.camera, dir / "recording" / "camera.mp4");
  fs::copy_file(media.tone, dir / "recording" / "mic.m4a");
  fs::create_directories(dir / "voiceovers");
  fs::create_directories(dir / "assets");
  fs::copy_file(media.tone, dir / "voiceovers" / "take.m4a");
  fs::copy_file(media.tone, dir / "assets" / "music.m4a");
  return dir;
}

struct Chosen {
  const char* name;
  int time_ms;  // on the output timeline
};

// Each frame is drawn by its own run of the tool, as a seek draws it: the title over the
// automatic zoom with the cursor, the click's ring, mid-crossfade into the second slice, the
// second manual zoom under the caption and the shortcut, the title card, the image over the
// blur mask, the camera split beside the screen, and the last frame. (The motion between them,
// springs and pans, is held by the export's pictures.)
constexpr Chosen kFrames[] = {
    {"title-auto-zoom", 300}, {"click", 520},       {"crossfade", 1100},    {"right-zoom-caption", 1400},
    {"title-card", 1800},     {"mask-image", 2150}, {"split-camera", 2450}, {"last", 2580},
};

std::string pixel_difference(const std::string& name, const vl::RgbaImage& drawn, const vl::RgbaImage& kept) {
  if (drawn.width != kept.width || drawn.height != kept.height) {
    return name + ": drawn " + std::to_string(drawn.width) + "x" + std::to_string(drawn.height) + ", kept " +
           std::to_string(kept.width) + "x" + std::to_string(kept.height);
  }
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < drawn.pixels.size(); ++i) {
    if (drawn.pixels[i] == kept.pixels[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return {};
  std::ostringstream s;
  s << name << ": " << differing << " channel values differ, the first at pixel " << first / 4 % drawn.width << ","
    << first / 4 / drawn.width << " channel " << first % 4 << ": drawn " << int(drawn.pixels[first]) << ", kept "
    << int(kept.pixels[first]);
  return s.str();
}

vl::RgbaImage decode(const fs::path& png) {
  const std::string bytes = read_file(png);
  auto image = vl_image::decode_image_rgba(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  if (!image) {
    ADD_FAILURE() << png << ": " << image.error().to_string();
    return {};
  }
  return std::move(*image);
}

// Frames are compared exactly: llvmpipe draws the same pictures for the same Mesa whatever the
// machine's core count.
TEST(GoldenRender, ChosenFramesAreTheKeptPictures) {
  const fs::path package = golden_package();
  const fs::path out = package.parent_path() / "frames";
  fs::create_directories(out);
  for (const Chosen& c : kFrames) {
    const std::string file = std::string(c.name) + ".png";
    run(VL_FRAME_BIN, {package.string(), std::to_string(c.time_ms), (out / file).string(), "--height", "180"});
    const fs::path kept = kKept / "frames" / file;
    if (writing()) {
      write_file(kept, read_file(out / file));
      continue;
    }
    ASSERT_TRUE(fs::exists(kept)) << kept << " is not kept: rewrite with VL_WRITE_GOLDEN=1";
    EXPECT_EQ(pixel_difference(std::string("frame ") + c.name + " at " + std::to_string(c.time_ms) + " ms",
                               decode(out / file), decode(kept)),
              "");
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The first line where the two texts part, named by what `what` says of it.
void expect_same_lines(const std::string& drawn, const fs::path& kept_file,
                       const std::function<std::string(const std::string&)>& what) {
  if (writing()) {
    write_file(kept_file, drawn);
    return;
  }
  ASSERT_TRUE(fs::exists(kept_file)) << kept_file << " is not kept: rewrite with VL_WRITE_GOLDEN=1";
  const auto got = lines_of(drawn), kept = lines_of(read_file(kept_file));
  for (std::size_t i = 0; i < std::max(got.size(), kept.size()); ++i) {
    const std::string g = i < got.size() ? got[i] : "(nothing)", k = i < kept.size() ? kept[i] : "(nothing)";
    if (g != k) {
      ADD_FAILURE() << kept_file.filename().string() << ": " << what(i < kept.size() ? k : g) << " differs\n  made: " << g
                    << "\n  kept: " << k;
      return;
    }
  }
}

// The decoded frames of the mapped streams, one line a frame ("stream, dts, pts, duration,
// size, md5"), without the lines naming ffmpeg's version.
std::string frame_hashes(const fs::path& file, const std::string& map) {
  std::string out;
  for (const std::string& line :
       lines_of(run("ffmpeg", {"-v", "error", "-i", file.string(), "-map", map, "-f", "framemd5", "-"}))) {
    if (line.rfind("#software", 0) != 0 && line.rfind("#format", 0) != 0) out += line + "\n";
  }
  return out;
}

// Names a line of frame hashes by its stream's number and kind (from the header lines of the
// hashes it belongs to) and the frame's time.
std::function<std::string(const std::string&)> frame_namer(const std::string& hashes) {
  std::map<std::string, std::string> kinds;  // stream number -> "video", "audio", ...
  for (const std::string& line : lines_of(hashes)) {
    constexpr std::string_view kMediaType = "#media_type ";
    if (!line.starts_with(kMediaType)) continue;
    const auto colon = line.find(": ");
    if (colon != std::string::npos) kinds[line.substr(kMediaType.size(), colon - kMediaType.size())] = line.substr(colon + 2);
  }
  return [kinds](const std::string& line) -> std::string {
    if (line.starts_with("#")) return "the header line \"" + line + "\"";
    std::istringstream in(line);
    std::string stream, dts, pts;
    std::getline(in, stream, ',');
    std::getline(in, dts, ',');
    std::getline(in, pts, ',');
    const auto kind = kinds.find(stream);
    return "stream " + stream + " (" + (kind == kinds.end() ? "?" : kind->second) + "), the frame at pts" + pts;
  };
}

struct Export {
  const char* name;
  std::vector<std::string> options;
  const char* extension;
  const char* hashed;  // the streams whose decoded frames are kept
};

// What is kept of an export is what holds on any machine: its streams' layout and the decoded
// frames' hashes. Not the container's bytes, nor the H.264 pictures: x264's decisions follow the
// machine's core count (its frame threads) and its vector instructions (AVX-512 or not), so the
// MP4 keeps its layout and its sound, and the same export as ProRes (ffmpeg's own encoder, the
// same on every machine) keeps the pictures the render loop sent.
constexpr const char* kLayout =
    "stream=index,codec_type,codec_name,profile,width,height,pix_fmt,color_space,r_frame_rate,sample_rate,channels,"
    "channel_layout,nb_frames:format=format_name:chapter=start_time,end_time:chapter_tags=title";

TEST(GoldenRender, TheShortExportsAreTheKeptStreams) {
  const fs::path package = golden_package();
  const Export exports[] = {{"mp4", {}, ".mp4", "0:a"}, {"prores", {"--codec", "prores"}, ".mov", "0"}};
  for (const Export& e : exports) {
    SCOPED_TRACE(e.name);
    const fs::path out = package.parent_path() / (std::string("Golden") + e.extension);
    std::vector<std::string> args = {"--export", package.string(), out.string(), "--height", "180", "--fps", "30"};
    args.insert(args.end(), e.options.begin(), e.options.end());
    run(VL_FRAME_BIN, args);
    ASSERT_TRUE(fs::exists(out)) << out;
    expect_same_lines(run("ffprobe", {"-v", "error", "-show_entries", kLayout, "-of", "default=nw=1", out.string()}),
                      kKept / "export" / (std::string(e.name) + "-layout.txt"),
                      [](const std::string& line) { return "the layout's \"" + line + "\""; });
    const fs::path kept = kKept / "export" / (std::string(e.name) + "-framemd5.txt");
    expect_same_lines(frame_hashes(out, e.hashed), kept, frame_namer(read_file(kept)));
  }
}

}  // namespace
}  // namespace vorelle::golden
