/*
 * Turns a stopped capture into a WAV file and reports how it went. A capture is measured first,
 * and one that is too short ends there; otherwise the folder is made, the file is named after the
 * given time and written, and the level flags are set from the capture's counters. System failures
 * come back as error text.
 */
#include "app/editor/panels/takes.h"

#include "vl_core/local_time.h"

#include <ctime>
#include <cstdio>
#include <system_error>

namespace vorelle::panels {

std::string take_file_name(std::chrono::system_clock::time_point at) {
  const std::string stamp = vl::local_time_text(std::chrono::system_clock::to_time_t(at), "%Y%m%d-%H%M%S");
  // The remainder is negative for times before the epoch, and adding 1000 brings it back into
  // range: -250 becomes 750.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
  char name[64];
  std::snprintf(name, sizeof name, "voiceover-%s-%03d.wav", stamp.c_str(), static_cast<int>(ms < 0 ? ms + 1000 : ms));
  return name;
}

// Silence is tested first, so a take flagged both silent and distorted gets the silent message.
std::string take_status(const FinishedTake& take, const std::string& label) {
  if (take.silent)
    return "Voice-over is silent: " + label +
           " sent no voice (muted, input volume too low, or in use by a call?). Choose another microphone in "
           "Audio, or raise its input volume in the system sound settings.";
  if (take.distorted)
    return "Added voice-over, but it is distorted: " + label +
           " was too loud and cut off the peaks. Lower its input volume in the system sound settings (or move "
           "back from it) and record again.";
  return "Added voice-over";
}

vl::Result<void, std::string> write_take_wav(const std::filesystem::path& path, std::uint32_t sample_rate,
                                             std::span<const float> samples) {
  auto written = vl_tts::write_wav(samples, path, sample_rate);
  if (!written) return vl::Err(written.error().message);
  return {};
}

vl::Result<TakeOutcome, std::string> finish_captured(CapturedTake captured, const std::filesystem::path& folder,
                                                     std::chrono::system_clock::time_point now) {
  // At 48000 samples a second, 14400 samples last exactly 300 ms and are kept; one fewer is too
  // short.
  const double duration_ms = double(captured.samples.size()) * 1000.0 / double(captured.sample_rate);
  // A rate of 0 gives NaN or infinity; neither is a take worth keeping.
  if (!(duration_ms >= kShortestTakeMs) || captured.sample_rate == 0) return TakeOutcome{TooShort{}};
  // Reached only by a take worth keeping, so a short one creates neither folder nor file. A folder
  // that already exists is no error.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return vl::Err(ec.message());
  const std::string name = take_file_name(now);
  if (auto w = write_take_wav(folder / name, captured.sample_rate, captured.samples); !w) return vl::Err(w.error());
  // The flags don't stop the take from being kept. Three voiced windows count as silent and four
  // don't; 16 clipped samples count as distorted.
  return TakeOutcome{FinishedTake{name, duration_ms, captured.voiced_windows < kSilentBelowWindows,
                                  captured.clipped_samples >= kDistortedFromClips}};
}

}  // namespace vorelle::panels
