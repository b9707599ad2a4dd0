/*
 * Plays made-up voices through synthetic devices and compares the frames that come out with values
 * worked out from the input. Where a device is used, `play_into` ties the host to a `ManualOutput`
 * before the preview starts, and sound moves only when the test calls `step`. Two tests skip the
 * device and let `PreviewVoice` fill a buffer directly. The end of a voice is told through
 * `preview_done`; in the slot test a later `poll` reads it and drops the stream.
 */
#include "app/jobs/narration_panel.h"
#include "app/jobs/preview_player.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorelle::voice {
namespace {

using namespace vl_platform::audio;

// Climbs from 0 to 0.99 in steps of 0.01 and starts over each 100 samples, so sample 150 is 0.5.
// Neighbours differ, which makes a wrong reading position show in the output.
std::vector<float> ramp(std::size_t n) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = float(i % 100) / 100.0f;
  return s;
}

std::shared_ptr<SyntheticHost> speakers(DeviceConfig config) {
  SyntheticDeviceSpec out;
  out.name = "Speakers";
  out.flow = DataFlow::Render;
  out.config = config;
  return std::make_shared<SyntheticHost>(std::vector{out});
}

// A one-second preview lasts one second on the device's own rate, the same voice on every
// channel, read between its samples at the device's pace.
TEST(PreviewPlayer, PlaysTheVoiceForItsLengthOnEveryChannelAtTheDevicesRate) {
  struct Case {
    std::uint32_t rate;
    std::uint16_t channels;
  };
  for (const Case c : {Case{44100, 2}, Case{48000, 1}, Case{48000, 6}}) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    auto host = speakers({c.channels, c.rate, SampleFormat::F32});
    // A buffer holds a hundredth of a second: 441 frames at 44100 Hz, 480 at 48000.
    auto manual = std::make_shared<ManualOutput>(c.rate / 100);
    host->play_into(manual);
    // Voice samples run at 24000 a second, so this is one second whatever the device's rate.
    const std::vector<float> voice = ramp(24000);
    auto played = jobs::play_preview(*host, voice);
    ASSERT_TRUE(played) << played.error();
    // The loop also stops at two seconds of frames, so a voice that does not report its end fails
    // the length check instead of looping on.
    std::size_t frames = 0;
    while (!played->preview_done->load() && frames < 2 * c.rate) frames += manual->step();
    // Done in the buffer that read past the last sample: one second, to within that buffer.
    EXPECT_NEAR(double(frames), double(c.rate), c.rate / 100.0 + 1);
    const std::vector<float> out = manual->played();
    ASSERT_EQ(manual->channels(), c.channels);
    for (std::size_t f = 0; f < out.size() / c.channels; ++f)
      for (std::uint16_t ch = 1; ch < c.channels; ++ch) ASSERT_EQ(out[f * c.channels + ch], out[f * c.channels]);
    // Voice samples passed per device frame: 0.5 at 48000 Hz. Frame 7 then reads at 3.5, halfway
    // between 0.03 and 0.04, and gives 0.035.
    const double step = 24000.0 / c.rate;
    for (std::size_t f : {std::size_t{1}, std::size_t{7}, std::size_t{1001}}) {
      const double at = double(f) * step;
      const auto i = static_cast<std::size_t>(at);
      const float want = voice[i] + float(at - double(i)) * (voice[i + 1] - voice[i]);
      EXPECT_NEAR(out[f * c.channels], want, 1e-5) << "frame " << f;
    }
    EXPECT_EQ(out.back(), 0.0f) << "silence after the end";
  }
}

TEST(PreviewPlayer, SixteenBitFramesAreScaledLimitedAndTruncated) {
  // At the voice's own rate each sample becomes one frame, written to both channels. Ten values
  // hold five frames: four samples and one of silence, which sets the flag.
  jobs::PreviewVoice voice({1.0f, -1.2f, 0.5f, -0.00002f}, 24000, 2);
  std::vector<std::int16_t> out(10);
  voice.fill(std::span<std::int16_t>(out));
  // The scale is 32767: 0.5 gives 16383.5 and is cut to 16383. -1.2 would go below the range and
  // stops at -32768. -0.00002 gives about -0.66, which is cut toward zero and not down to -1.
  EXPECT_EQ(out, (std::vector<std::int16_t>{32767, 32767, -32768, -32768, 16383, 16383, 0, 0, 0, 0}));
  EXPECT_TRUE(voice.preview_done->load());
}

TEST(PreviewPlayer, AnEmptyPreviewEndsOnTheFirstFrameInSilence) {
  jobs::PreviewVoice voice({}, 48000, 2);
  // Filled with 0.7 first, so the zeros checked below must have been written by `fill`.
  std::vector<float> out(8, 0.7f);
  voice.fill(std::span<float>(out));
  EXPECT_TRUE(voice.preview_done->load());
  EXPECT_TRUE(std::ranges::all_of(out, [](float v) { return v == 0; }));
}

TEST(PreviewPlayer, RefusesWhatCannotPlayIt) {
  SyntheticDeviceSpec mic;
  mic.name = "Microphone";
  auto no_output = std::make_shared<SyntheticHost>(std::vector{mic});
  auto none = jobs::play_preview(*no_output, ramp(10));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "no speaker or headphones");
  // Speakers exist here, but 24-bit samples are refused with an error that names the format.
  auto wide = jobs::play_preview(*speakers({2, 48000, SampleFormat::I24}), ramp(10));
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error(), "unsupported output format I24");
  // A 16-bit device plays through the 16-bit form.
  auto host = speakers({1, 24000, SampleFormat::I16});
  auto manual = std::make_shared<ManualOutput>(4);
  host->play_into(manual);
  auto played = jobs::play_preview(*host, {0.5f, -1.5f});
  ASSERT_TRUE(played) << played.error();
  manual->step();
  // The output hands 16-bit values back divided by 32768. -1.5 is limited to -32768 and reads as
  // -1.0; the last two of the four frames are silence.
  EXPECT_EQ(manual->played(), (std::vector<float>{16383 / 32768.0f, -1.0f, 0, 0}));
}

// The narration slot plays a finished preview once, drops it when it is done, and tells why
// when it cannot play it.
TEST(PreviewPlayer, TheNarrationSlotPlaysAPreviewUntilItEnds) {
  auto host = speakers({2, 48000, SampleFormat::F32});
  auto manual = std::make_shared<ManualOutput>(480);
  host->play_into(manual);
  jobs::narration::NarrationState panel;
  // The sender goes away when this returns, but a message sent before the close is still taken by
  // the next poll.
  const auto send_preview = [&](std::vector<float> samples) {
    auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
    tx.send(jobs::narration::msg::Preview{vl_tts::Speech{std::move(samples), {}}});
    panel.job = jobs::narration::NarrationJob{std::move(rx)};
  };
  send_preview(ramp(2400));  // 100 ms
  jobs::narration::poll(panel, host.get());
  ASSERT_TRUE(panel.previewing());
  EXPECT_FALSE(panel.error);
  manual->step(30);
  jobs::narration::poll(panel, host.get());
  EXPECT_FALSE(panel.previewing()) << "dropped once it has played";
  // 100 ms at 48000 Hz is 4800 frames, or 9600 values over two channels, so the whole voice was
  // played before the drop.
  EXPECT_GT(manual->played().size(), 9600u);

  SyntheticDeviceSpec mic;
  mic.name = "Microphone";
  SyntheticHost silent(std::vector{mic});
  // The slot is used again after a finished preview, and a failed one leaves a reason but no
  // stream.
  send_preview(ramp(2400));
  jobs::narration::poll(panel, &silent);
  EXPECT_FALSE(panel.previewing());
  EXPECT_EQ(panel.error, "Could not play the preview: no speaker or headphones");
}

}  // namespace
}  // namespace vorelle::voice
