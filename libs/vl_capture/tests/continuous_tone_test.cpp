// A steady source is recorded without a cut: a minute of a tone from a real sound server,
// through the recorders to their AAC files with every core busy. The system audio's is played
// into the server's sink, as a desktop's is, with no reader keeping it busy (it renders in long
// blocks, whose stamps jitter most); the microphone's comes from a device whose clock runs
// 500 ppm fast against ours, as a cheap one's crystal may (30 ms in the minute). The stamps' jitter and drift
// must neither drop a sample nor insert a silence: the tone's phase, fitted over short windows,
// never jumps, and the log names no drop and no loss.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cerrno>
#include <complex>
#include <span>
#include <string>
#include <thread>

#include "busy_cores.h"
#include "click_target.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/audio_recorders.h"
#include "vl_capture/recorder_thread.h"
#include "vl_platform/child_process.h"
#include "vl_platform/pulse_server.h"
#include "vl_recording/file_names.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;

constexpr double kRate = 48000;
constexpr double kToneHz = 660;
// 100 ms: a whole number of the tone's cycles, so each window's fitted phase is the tone's
// own, not the window's edges; and long enough to average out the encoder's own wobble, which
// turns a 25 ms window of a pure tone at 64 kbit/s by up to half a radian and back.
constexpr std::size_t kWindow = 4800;
// A cut of 10-13 ms turns the tone by 2.5-2.7 rad, at least half of which shows between two
// windows; the encoder's wobble turns it by a quarter, the slow stretch that takes up drift by
// hundredths from one window to the next.
constexpr double kMostTurn = 0.5;

struct ToneBreak {
  double at_s;
  double turn_rad;  // the phase's jump; NaN: the tone was gone
};

// Where a steady tone of `hz` breaks: a window where it is gone (below half its level), or whose
// phase moves from the last window's by another amount than the last one's did. Leading
// silence (the player not started yet) and the last half second (the end's own fill) are left out.
std::vector<ToneBreak> tone_breaks(const std::vector<float>& samples, double hz) {
  std::vector<std::complex<double>> fits;
  for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
    std::complex<double> sum;
    for (std::size_t i = 0; i < kWindow; ++i)
      sum += double(samples[at + i]) * std::polar(1.0, -2 * M_PI * hz * double(at + i) / kRate);
    fits.push_back(sum * (2.0 / kWindow));
  }
  std::vector<double> levels;
  for (const auto& f : fits) levels.push_back(std::abs(f));
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  const double level = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  std::size_t first = 0;
  while (first < fits.size() && levels[first] < level / 2) ++first;
  const std::size_t last = fits.size() - std::min(fits.size(), std::size_t(0.5 * kRate / kWindow));
  std::vector<ToneBreak> out;
  for (std::size_t k = first + 2; k < last; ++k) {
    const double at_s = double(k * kWindow) / kRate;
    if (levels[k] < level / 2) {
      out.push_back({at_s, std::nan("")});
      continue;
    }
    const double step = std::arg(fits[k] / fits[k - 1]), before = std::arg(fits[k - 1] / fits[k - 2]);
    const double turn = std::remainder(step - before, 2 * M_PI);
    if (std::fabs(turn) > kMostTurn) out.push_back({at_s, turn});
  }
  return out;
}

std::string described(const std::vector<ToneBreak>& breaks) {
  std::string out;
  for (const auto& b : breaks)
    out += " " + std::to_string(b.at_s) + " s (" + (std::isnan(b.turn_rad) ? "gone" : std::to_string(b.turn_rad)) + ")";
  return out;
}

// Writes all of `bytes` to the non-blocking `fd`, waiting for room; false once stopped or failed.
bool write_all(int fd, std::span<const std::byte> bytes, const std::stop_token& stop) {
  while (!bytes.empty() && !stop.stop_requested()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(std::size_t(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd room{fd, POLLOUT, 0};
      (void)::poll(&room, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return bytes.empty();
}

TEST(ContinuousTone, AMinuteOfToneOnBusyCoresIsRecordedWithoutACut) {
  vl_platform::PulseServer::Options server;
  server.busy_sink = false;
  vl_platform::PulseServer pulse(server);
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  testing::run_first(pulse.pid());
  const fs::path dir = testing::fresh_folder();
  // The fast microphone: a source the server reads from a pipe, which a thread here fills with
  // the tone in 10 ms pieces at the device's pace, and the server's default. The thread is the
  // device, not what is measured: it runs ahead of the busy loops, as the server does (a source
  // whose writer stalls stamps what comes after the stall late, as a device never does).
  const fs::path pipe = dir / "microphone.pipe";
  const auto loaded = vl_platform::run_to_completion(vl_platform::Command{
      "pactl", {"load-module", "module-pipe-source", "source_name=vl_test_fast_mic", "file=" + pipe.string(),
                "format=float32le", "rate=48000", "channels=1"}});
  ASSERT_TRUE(loaded && loaded->exit_code == 0);
  const auto made_default =
      vl_platform::run_to_completion(vl_platform::Command{"pactl", {"set-default-source", "vl_test_fast_mic"}});
  ASSERT_TRUE(made_default && made_default->exit_code == 0);
  std::jthread device([&pipe](std::stop_token stop) {
    testing::run_first(int(::gettid()));
    // Never blocked for good: a server that stops reading must not hold the test at its end.
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    constexpr double kFast = 1 + 500e-6;
    constexpr std::size_t kPiece = 480;
    std::vector<float> piece(kPiece);
    const auto t0 = std::chrono::steady_clock::now();
    for (std::uint64_t n = 0; !stop.stop_requested(); n += kPiece) {
      for (std::size_t i = 0; i < kPiece; ++i)
        piece[i] = float(0.5 * std::sin(2 * M_PI * kToneHz * double(n + i) / kRate));
      if (!write_all(fd, std::as_bytes(std::span(piece)), stop)) break;
      std::this_thread::sleep_until(t0 + std::chrono::microseconds(std::int64_t(double(n + kPiece) / kRate / kFast * 1e6)));
    }
    ::close(fd);
  });
  // The system audio's tone, longer than the recording, played into the sink with a deep
  // buffer: the player, like the server, is not what is measured.
  const fs::path tone = dir / "tone.wav";
  auto made = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-f", "lavfi", "-i",
                 "sine=frequency=660:sample_rate=48000:duration=90", "-ac", "2", tone.string()}});
  ASSERT_TRUE(made && made->exit_code == 0);
  auto player = vl_platform::ChildProcess::spawn(vl_platform::Command{
      "paplay", {std::string("--device=") + vl_platform::PulseServer::kSink, "--latency-msec=500", tone.string()}});
  ASSERT_TRUE(player);
  testing::run_first(player->pid());

  auto log = RecordingLog::open(dir).value();
  const auto log_text = [&] {
    log.flush();
    return testing::read_text(dir / kLogFileName);
  };
  auto mic = MicrophoneRecorder::start("default", log);
  ASSERT_TRUE(mic) << mic.error().fmt();
  auto system = SystemAudioRecorder::start(log);
  ASSERT_TRUE(system) << system.error().fmt();
  const fs::path mic_file = dir / vl_recording::session_file_name(2, "microphone", 0, "m4a");
  const fs::path system_file = dir / vl_recording::session_file_name(3, "systemAudio", 0, "m4a");
  double start = 0, end = 0;
  {
    testing::BusyCores busy;
    ASSERT_TRUE(mic->writer().start_session(mic_file));
    ASSERT_TRUE(system->writer->start_session(system_file));
    start = process_time_ms();
    ASSERT_TRUE(mic->writer().begin_session(start));
    ASSERT_TRUE(system->writer->begin_session(start));
    std::this_thread::sleep_for(std::chrono::seconds(60));  // the recording
    end = process_time_ms();
    auto mic_ended = mic->writer().ask_end_session(end);
    auto system_ended = system->writer->ask_end_session(end);
    ASSERT_TRUE(std::move(mic_ended).wait()) << log_text();
    ASSERT_TRUE(std::move(system_ended).wait()) << log_text();
  }
  mic->stop();
  system->stop();
  const std::string text = log_text();
  for (const fs::path& file : {mic_file, system_file}) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<float> samples = testing::samples_of(file);
    EXPECT_NEAR(double(samples.size()) / kRate, (end - start) / 1000, 0.05);
    const auto breaks = tone_breaks(samples, kToneHz);
    EXPECT_TRUE(breaks.empty()) << breaks.size() << " breaks at" << described(breaks) << "\n" << text;
    // The tone runs through nearly all of the file: no analysis of a file of silence passes.
    EXPECT_GT(testing::rms_level_db(file), -30.0);
  }
  EXPECT_EQ(text.find("dropped"), std::string::npos) << text;
  EXPECT_EQ(text.find("Samples were lost"), std::string::npos) << text;
}

}  // namespace
}  // namespace vl_capture
