#include "vl_capture/stamp_follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vl_capture/stream_resampler.h"

namespace vl_capture::audio {
namespace {

constexpr double kRate = 48000;
constexpr std::size_t kChunk = 480;  // 10 ms, as the sound server's fragments

// A device's clock running `ppm` fast against ours, its stamps off by up to `jitter_ms` either
// way, and the track written as the follower says (a re-place puts the chunk at its stamp).
// `lost_ms` of samples go missing at `lost_at_s`, and `mark_at_s` marks one chunk as coming
// after a loss of nothing; the figures of the run come back.
struct Drive {
  double seconds = 120, ppm = 0, jitter_ms = 0, lost_at_s = -1, lost_ms = 0, mark_at_s = -1;
};
struct Outcome {
  int replaced = 0;
  double most_error_ms = 0;       // the track against the device's true time, at any chunk
  double most_stretch = 0;        // |stretch - 1| at the most
  double most_stretch_step = 0;   // between one chunk's stretch and the next
  double smoothed_ms = 0;         // at the end
  double replace_shift_ms = 0;    // what the last re-place moved the track by
};

Outcome simulate(const Drive& r) {
  StampFollower follow{std::uint32_t(kRate)};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-r.jitter_ms, r.jitter_ms);
  Outcome out;
  double track = 0;  // frames written so far
  double device = 0;  // frames the device captured before this chunk, lost ones included
  double last_stretch = 1;
  bool lost = false, marked = false;
  for (double t = 0; t < r.seconds; t += kChunk / kRate) {
    if (!lost && r.lost_at_s >= 0 && t >= r.lost_at_s) {
      device += r.lost_ms * kRate / 1000;
      lost = true;
    }
    const bool mark = !marked && r.mark_at_s >= 0 && t >= r.mark_at_s;
    marked = marked || mark;
    // Our clock's time of the chunk's first frame, where the track should have it.
    const double due = device / (1 + r.ppm * 1e-6);
    const double stamp = due + jitter(random) * kRate / 1000;
    const Placement p = follow.place(stamp - track, kChunk, mark);
    if (p.replace) {
      ++out.replaced;
      out.replace_shift_ms = (stamp - track) * 1000 / kRate;
      track = stamp;
    }
    out.most_error_ms = std::max(out.most_error_ms, std::fabs(track - due) * 1000 / kRate);
    out.most_stretch = std::max(out.most_stretch, std::fabs(p.stretch - 1));
    if (!p.replace) out.most_stretch_step = std::max(out.most_stretch_step, std::fabs(p.stretch - last_stretch));
    last_stretch = p.stretch;
    track += kChunk * p.stretch;
    device += kChunk;
  }
  out.smoothed_ms = follow.smoothed() * 1000 / kRate;
  return out;
}

TEST(StampFollower, JitterAndDriftAreTakenUpSmoothlyAndOnlyALossIsReplaced) {
  struct Case {
    const char* name;
    Drive run;
    int replaced;
    double most_error_ms;  // the track against true time, at the most
  };
  const Case cases[] = {
      // A server's stamps ±15 ms either way: nothing dropped or inserted, the track where the
      // samples were captured within the smoothed jitter.
      {"jitter of 15 ms", Drive{.jitter_ms = 15}, 0, 2},
      // 200 ppm is 24 ms in two minutes: a stretch takes it up from the start.
      {"drift of 200 ppm", Drive{.ppm = 200}, 0, 1.5},
      {"drift of -200 ppm with jitter", Drive{.ppm = -200, .jitter_ms = 10}, 0, 3},
      // A clock 0.2 % off is beyond what may be stretched: the track falls behind until it is
      // re-placed, about every 70 s.
      {"drift of 2000 ppm", Drive{.seconds = 100, .ppm = 2000}, 1, 70},
      // 300 ms lost: re-placed at once, silence of its length; the error is that of the jitter.
      {"a loss of 300 ms", Drive{.jitter_ms = 10, .lost_at_s = 30, .lost_ms = 300}, 1, 12},
      // A loss within the window the stream marks goes exactly where its stamp says.
      {"a marked loss of 20 ms", Drive{.lost_at_s = 30, .lost_ms = 20, .mark_at_s = 30}, 1, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = simulate(c.run);
    EXPECT_EQ(o.replaced, c.replaced);
    EXPECT_LE(o.most_error_ms, c.most_error_ms);
    EXPECT_LE(o.most_stretch, StampFollower::kMostStretch + 1e-12);
    // Smooth: from one 10 ms chunk to the next the stretch moves by a tenth of its range at most.
    EXPECT_LT(o.most_stretch_step, 1e-4);
  }
  EXPECT_NEAR(simulate(Drive{.jitter_ms = 10, .lost_at_s = 30, .lost_ms = 300}).replace_shift_ms, 300, 10);
  EXPECT_NEAR(simulate(Drive{.lost_at_s = 30, .lost_ms = 20, .mark_at_s = 30}).replace_shift_ms, 20, 0.01);
}

// A stamp just inside the window follows on; just outside, and every NaN, is re-placed.
TEST(StampFollower, TheContinuousWindowIsSeventyMilliseconds) {
  for (const auto& [offset_ms, replace] : {std::pair{69.9, false}, {-69.9, false}, {70.1, true}, {-70.1, true},
                                           {std::nan(""), true}}) {
    SCOPED_TRACE(offset_ms);
    StampFollower follow(48000);
    EXPECT_EQ(follow.place(offset_ms * 48, kChunk, false).replace, replace);
  }
}

// A tone pushed in chunks of uneven lengths with a stretch that changes from one to the next
// comes out as the same tone read at the stretched positions: no step at a chunk's edge.
TEST(StreamResampler, StretchedAcrossChunksTheToneStaysContinuous) {
  const double hz = 440;
  const auto tone = [&](double frame) { return 0.5 * std::sin(2 * M_PI * hz * frame / kRate); };
  StreamResampler resampler(2);
  std::vector<float> out;
  std::vector<double> positions;  // the input position of each frame out
  double in_frame = 0, position = 0;
  const std::size_t lengths[] = {480, 1, 7, 333, 1024, 2, 480};
  for (int round = 0; round < 20; ++round) {
    for (std::size_t k = 0; k < std::size(lengths); ++k) {
      const double stretch = 1 + 0.001 * std::sin(round + double(k));
      std::vector<float> chunk;
      for (std::size_t f = 0; f < lengths[k]; ++f) {
        chunk.push_back(float(tone(in_frame + double(f))));
        chunk.push_back(float(-tone(in_frame + double(f))));
      }
      in_frame += double(lengths[k]);
      const std::size_t made = resampler.push(chunk, stretch, out);
      for (std::size_t f = 0; f < made; ++f, position += 1 / stretch) positions.push_back(position);
      // What is held back is what has not come out: the next frame in goes that far on.
      EXPECT_NEAR(resampler.pending_frames(), in_frame - position, 1e-6);
    }
  }
  ASSERT_EQ(out.size(), positions.size() * 2);
  double worst = 0;
  for (std::size_t f = 1; f < positions.size(); ++f) {  // the first frame has no frame before it
    worst = std::max(worst, std::fabs(out[2 * f] - tone(positions[f])));
    worst = std::max(worst, std::fabs(out[2 * f + 1] + tone(positions[f])));
  }
  EXPECT_LT(worst, 1e-4);
  // Drained, what was held comes out, within the part of a frame the position was between two.
  const double held = resampler.pending_frames();
  EXPECT_NEAR(double(resampler.drain(out)), held, 1.0);
  EXPECT_EQ(resampler.pending_frames(), 0);
}

TEST(StreamResampler, AtAStretchOfOneTheSamplesComeOutUnchanged) {
  StreamResampler resampler(1);
  std::vector<float> in(1000), out;
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = float(std::sin(double(i) * 0.37));
  resampler.push(std::span(in).first(10), 1, out);
  resampler.push(std::span(in).subspan(10), 1, out);
  resampler.drain(out);
  EXPECT_EQ(out, in);
}

}  // namespace
}  // namespace vl_capture::audio
