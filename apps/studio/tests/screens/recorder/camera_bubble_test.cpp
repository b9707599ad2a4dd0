// The camera bubble: its picture, the square part shown, where it is placed, and a camera that
// opens nothing ending the recording screen.
#include "app/screens/recorder/camera_bubble.h"
#include "app/screens/recorder/recording_controls.h"
#include "app/screens/recorder/recording_start.h"
#include "support/kit_frames.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorelle::recorder {
namespace {

// A 1280 × 720 picture is scaled until its longer side is 360. The height would be 720 × 360 /
// 1280 = 202.5 and comes out as 202, so the expected square is worked out from 202 and not from
// 202.5.
TEST(CameraBubble, ALandscapeCameraGivesA360PreviewAndItsCentredSquare) {
  const auto frame = std::vector<std::uint8_t>(*vl_capture::camera::picture_bytes(1280, 720), 128);
  const vl::RgbaImage preview = vl_capture::camera::preview_rgba(frame, 1280, 720, camera_bubble::kPreviewSide, true);
  EXPECT_EQ(preview.width, 360u);
  EXPECT_EQ(preview.height, 202u);
  const auto uv = camera_bubble::square_uv({360, 202});
  // Half the square's share of the width is 0.5 × 202 / 360, about 0.281, so u runs from about
  // 0.219 to 0.781 around the middle while v keeps the full 0 to 1.
  EXPECT_NEAR(uv[0], 0.5f - 0.5f * 202 / 360, 1e-6);
  EXPECT_NEAR(uv[2], 0.5f + 0.5f * 202 / 360, 1e-6);
  EXPECT_EQ(uv[1], 0);
  EXPECT_EQ(uv[3], 1);
  // The shown part is 202 × 202 of the texture.
  EXPECT_NEAR((uv[2] - uv[0]) * 360, 202, 1e-3);

  // Portrait: the full width, the middle of the height.
  const auto tall = camera_bubble::square_uv({202, 360});
  EXPECT_EQ(tall[0], 0);
  EXPECT_EQ(tall[2], 1);
  EXPECT_NEAR(tall[1], 0.5f - 0.5f * 202 / 360, 1e-6);
  EXPECT_NEAR((tall[3] - tall[1]) * 360, 202, 1e-3);
  // A height of zero counts as one pixel: the square is then 1/100 of the width, 0.005 to each
  // side of 0.5, and not an empty range.
  EXPECT_EQ(camera_bubble::square_uv({100, 0}), (std::array<float, 4>{0.495f, 0, 0.505f, 1}));
}

TEST(CameraBubble, PlacementAndShape) {
  // The bubble starts 40 from the left and 320 above the bottom: 1080 - 320 = 760. On a display
  // 300 high that would be -20, so it is held at 0. With no display known the answer is 580, as a
  // height of 900 would give.
  EXPECT_EQ(camera_bubble::first_position(ui::Vec2{1920, 1080}), (ui::Vec2{40, 760}));
  EXPECT_EQ(camera_bubble::first_position(ui::Vec2{400, 300}), (ui::Vec2{40, 0}));
  EXPECT_EQ(camera_bubble::first_position(std::nullopt), (ui::Vec2{40, 580}));
  // The square is drawn 2 in from each edge of its 180 box, which leaves 176, and the corner
  // radius is asked for that inner width.
  const ui::Rect s = camera_bubble::bubble_square({{0, 0}, {180, 180}});
  EXPECT_EQ(s, (ui::Rect{{2, 2}, {178, 178}}));
  EXPECT_EQ(camera_bubble::corner_radius(s.width()), 26);
}

// The source name is one FFmpeg's lavfi input cannot open, so the failure needs no camera
// hardware. The failure has to come back through the outcome of recording_controls, with the
// camera named in the message.
TEST(CameraBubble, ACameraThatOpensNothingEndsTheScreenWithItsMessage) {
  testing::KitFrames frames({520, 110});
  recorder::RecordingRequest r;
  r.camera_id = "lavfi:nosuchsource";
  r.countdown_ms = 0;
  RecordingScreen s = start_recording(r, nullptr);
  ASSERT_TRUE(s.camera);
  RecorderServices services;
  // With no countdown to wait out, only the awaited camera holds the recorder back. A call to
  // discover here would mean that the recorder was being started before the camera had answered.
  services.discover = [] {
    ADD_FAILURE() << "no recorder while the camera is awaited";
    return vl_capture::DiscoveredSources{};
  };
  ControlsOutcome out = outcome::Continue{};
  frames.body = [&](ui::Context& ctx) { out = recording_controls(s, {{0, 0}, {520, 110}}, ctx, services); };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // The failure arrives some frames later, so the controls are drawn again and again until they
  // answer something other than Continue. The 120 seconds only bound a run in which no answer
  // comes.
  while (std::holds_alternative<outcome::Continue>(out) && std::chrono::steady_clock::now() < until) {
    frames.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::holds_alternative<outcome::Stopped>(out));
  const auto message = std::get<outcome::Stopped>(out).message;
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->starts_with("Camera: ")) << *message;
  EXPECT_NE(message->find("lavfi:nosuchsource"), std::string::npos) << *message;
}

TEST(CameraBubble, AWorkerEndingWithoutAnAnswerIsAnError) {
  // The worker's answer is taken and the camera kept; without a texture store no picture is made.
  CameraBubble b;
  auto [tx, rx] = vl::channel<CameraStart>();
  // The bubble holds the receiving end and the test keeps the sender, so the test decides when the
  // worker ends. While the sender lives and has sent nothing, the bubble counts as starting.
  b.pending_start = std::move(rx);
  testing::KitFrames frames({520, 110});
  frames.body = [&](ui::Context& ctx) { camera_bubble::show(b, ctx); };
  frames.frame();
  EXPECT_TRUE(b.starting());
  EXPECT_EQ(b.position, (ui::Vec2{40, 580}));
  { auto gone = std::move(tx); }  // the worker ended without an answer
  // The closed channel is noticed when the bubble is next shown, so it takes one more frame for
  // starting to end and the error to be set.
  frames.frame();
  EXPECT_FALSE(b.starting());
  EXPECT_EQ(b.error, "the camera could not be opened");
}

}  // namespace
}  // namespace vorelle::recorder
