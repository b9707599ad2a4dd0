// The exported video keeps the pointer in step with the recorded input: a Dot cursor gliding at
// constant speed over a plain screen, unsmoothed and unzoomed, is found by its colour in the
// decoded frames where the input events put it at each frame's time, and a press shows its
// effect from the first frame at or after it.

#include "vl_export/export_job.h"

#include "export_fixture.h"
#include "vl_session/edit_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vl_export {
namespace {

namespace fs = std::filesystem;

constexpr double kFps = 30;
constexpr std::uint32_t kWidth = 1280, kHeight = 720;
constexpr double kScreenStartProcessMs = 1000;  // the display recorder's start
constexpr double kInputStartProcessMs = 900;    // the input recorder starts earlier
constexpr double kMoveEveryMs = 4;
constexpr double kClickMs = 1505;  // source time; frame 45 is at 1500, frame 46 at 1533.3

// The recorded pointer at source time t on the 320 x 180 screen: from (20, 20), 90 px/s across
// and 40 px/s down.
struct Point {
  double x, y;
};
Point path_at(double t) { return {20 + 0.09 * t, 20 + 0.04 * t}; }

// Where the input events put the pointer at source time t: the last move at or before it, or
// the press point within the 500 ms the cursor rests on it.
Point recorded_at(double t) {
  if (t >= kClickMs && t <= kClickMs + 500) return path_at(kClickMs);
  const double last_move = std::floor(t / kMoveEveryMs) * kMoveEveryMs;
  return path_at(std::max(last_move, 0.0));
}

std::string event(const char* type, double source_ms, Point at) {
  return R"({"type": ")" + std::string(type) + R"(", "processTimeMs": )" +
         std::to_string(kScreenStartProcessMs + source_ms) + R"(, "unixTimeMs": 0, "x": )" + std::to_string(at.x) +
         R"(, "y": )" + std::to_string(at.y) + R"(, "cursorId": "arrow"})";
}

// A 3 s recording of a plain dark blue screen with the pointer's moves every 4 ms and one press.
fs::path sync_package() {
  const fs::path dir = vl_session::testing::make_package("export-sync", false, [](vl_project::Project& p) {
    p.config.cursor.set.id = "dot";
    p.config.cursor.click_effect = vl_project::ClickEffect{vl_project::ClickEffect::Type::Circle, {}};
    p.config.animations.mouse_movement_spring = std::nullopt;
  });
  const fs::path rec = dir / "recording";
  for (const auto& entry : fs::directory_iterator(rec))
    if (entry.path().filename().string().starts_with("screen")) fs::remove(entry.path());
  auto made = vl_platform::run_to_completion(
      {"ffmpeg",
       {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=0x143c78:size=320x180:rate=30:d=4",
        "-c:v", "libx264", "-preset", "veryfast", "-g", "30", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "2",
        "-hls_playlist_type", "vod", (rec / "screen.m3u8").string()}});
  EXPECT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_bytes : made.error().message());

  std::string metadata = vl_session::testing::display_metadata(false);
  metadata.resize(metadata.size() - 2);  // reopen the recorder list
  metadata += R"(, {"id": "channel-3-input", "type": "input", "sessions": [{"durationMs": 4100,
      "processTimeStartMs": )" + std::to_string(kInputStartProcessMs) +
              R"(, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4100,
      "mouseMovesFilename": "mousemoves-0.json", "mouseClicksFilename": "mouseclicks-0.json",
      "keyStrokesFilename": "keystrokes-0.json"}]}]})";
  vl_session::testing::write_text(rec / "metadata.json", metadata);
  std::string moves = "[";
  for (double t = 0; t <= 3000; t += kMoveEveryMs) moves += (t > 0 ? ", " : "") + event("mouseMoved", t, path_at(t));
  vl_session::testing::write_text(rec / "mousemoves-0.json", moves + "]");
  vl_session::testing::write_text(rec / "mouseclicks-0.json", "[" + event("mouseDown", kClickMs, path_at(kClickMs)) +
                                                                   ", " +
                                                                   event("mouseUp", kClickMs + 150, path_at(kClickMs)) +
                                                                   "]");
  vl_session::testing::write_text(rec / "keystrokes-0.json", "[]");
  return dir;
}

struct Rgb {
  int r, g, b;
};

// Decoded frames of a video, as RGB rows.
struct Picture {
  std::vector<std::uint8_t> rgb;
  Rgb at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The frames numbered `wanted`, in that (rising) order.
std::vector<Picture> decode_frames(const fs::path& video, const std::vector<int>& wanted) {
  std::string select;
  for (int n : wanted) select += (select.empty() ? "" : "+") + ("eq(n\\," + std::to_string(n) + ")");
  auto r = vl_platform::run_to_completion(
      {"ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", video.string(), "-vf", "select=" + select, "-fps_mode",
                  "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}});
  std::vector<Picture> out;
  if (!r || r->exit_code != 0) {
    ADD_FAILURE() << "decoding " << video << ": " << (r ? r->stderr_bytes : r.error().message());
    return out;
  }
  const std::size_t size = std::size_t(kWidth) * kHeight * 3;
  EXPECT_EQ(r->stdout_bytes.size(), size * wanted.size());
  for (std::size_t at = 0; at + size <= r->stdout_bytes.size(); at += size)
    out.push_back({std::vector<std::uint8_t>(r->stdout_bytes.begin() + std::ptrdiff_t(at),
                                             r->stdout_bytes.begin() + std::ptrdiff_t(at + size))});
  return out;
}

// The centre of the Dot cursor's white ring: the mean of the near-white pixels of the screen.
std::optional<Point> ring_centre(const Picture& p, const vl::Rect& screen) {
  double sx = 0, sy = 0, n = 0;
  for (int y = int(screen.y) + 1; y < int(screen.y + screen.height) - 1; ++y)
    for (int x = int(screen.x) + 1; x < int(screen.x + screen.width) - 1; ++x) {
      const Rgb c = p.at(x, y);
      if (std::min({c.r, c.g, c.b}) > 170) sx += x + 0.5, sy += y + 0.5, n += 1;
    }
  if (n < 20) return std::nullopt;
  return Point{sx / n, sy / n};
}

// The mean brightness of the ring from `inner` to `outer` pixels around `c`: the cursor's shadow,
// lit from below by a press's disc.
double ring_brightness(const Picture& p, Point c, double inner, double outer) {
  double sum = 0, n = 0;
  for (int y = int(c.y - outer) - 1; y <= int(c.y + outer) + 1; ++y)
    for (int x = int(c.x - outer) - 1; x <= int(c.x + outer) + 1; ++x) {
      const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y);
      if (d < inner || d > outer) continue;
      const Rgb v = p.at(x, y);
      sum += v.r + v.g + v.b;
      n += 1;
    }
  return n > 0 ? sum / n : 0;
}

TEST(ExportSync, TheDrawnCursorAndItsPressFollowTheInputEvents) {
  const fs::path package = sync_package();
  const fs::path out = package.parent_path() / "sync.mp4";

  // Where the screen lies in the output: input positions map onto it linearly.
  auto session = vl_session::EditSession::open(package, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  auto frame = session->build_frame(0, kWidth, kHeight);
  ASSERT_TRUE(frame) << frame.error().text();
  const vl::Rect screen = std::get<vl_render::Layer::Screen>(frame->layers.at(0).kind).dst;
  const auto to_output = [&](Point p) {
    return Point{screen.x + p.x / 320 * screen.width, screen.y + p.y / 180 * screen.height};
  };

  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  ExportJob job;
  job.out_path = out;
  job.settings.fps = kFps;
  job.settings.height = kHeight;
  job.settings.audio = false;
  job.tx = std::move(tx);
  job.package = package;
  job.details_wait = std::chrono::milliseconds(0);
  export_job(std::move(job));
  std::optional<ExportOutcome> outcome;
  while (auto m = rx.recv())
    if (auto* d = std::get_if<ExportDone>(&*m)) outcome = d->outcome;
  ASSERT_TRUE(outcome && std::holds_alternative<fs::path>(*outcome))
      << (outcome ? std::get<std::string>(*outcome) : "no outcome");

  // Early, middle and late frames, the two around the press and one after its rest.
  const std::vector<int> frames = {3, 25, 44, 45, 46, 80};
  const std::vector<Picture> pictures = decode_frames(out, frames);
  ASSERT_EQ(pictures.size(), frames.size());
  std::vector<std::optional<Point>> found;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const double t = frames[i] * (1000 / kFps);
    SCOPED_TRACE("frame " + std::to_string(frames[i]) + " at " + std::to_string(t) + " ms");
    found.push_back(ring_centre(pictures[i], screen));
    ASSERT_TRUE(found.back());
    const Point want = to_output(recorded_at(t));
    EXPECT_NEAR(found.back()->x, want.x, 2);
    EXPECT_NEAR(found.back()->y, want.y, 2);
  }

  // The press disc lies under the cursor and lightens its shadow, first in frame 46, the first
  // at or after the press (frame 45 is 5 ms before it).
  const double size_px = 48 * kHeight / 1000.0;  // the cursor's height at zoom 1
  const auto lit = [&](std::size_t i) { return ring_brightness(pictures[i], *found[i], 0.27 * size_px, 0.33 * size_px); };
  const double before = lit(3), just_before = lit(2), at_press = lit(4);
  EXPECT_NEAR(just_before, before, 12);
  EXPECT_GT(at_press, before + 30) << "shadow " << before << " before, " << at_press << " at the press";
}

}  // namespace
}  // namespace vl_export
