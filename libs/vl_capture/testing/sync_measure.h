#pragma once
// What the sync tests measure in a recorded or exported file: the click target's colour in each
// picture with its time, and where its tones start in the sound.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "click_target.h"
#include "vl_platform/child_process.h"

namespace vl_capture::testing {

// Every picture of a video, shrunk to 8x6 RGB, with its time in seconds. The pictures keep
// the times they were grabbed at, so the frame shown at a time is the last one at or before it.
struct Frames {
  std::vector<double> times;
  std::vector<std::vector<std::uint8_t>> pictures;
  const std::vector<std::uint8_t>& at(double t) const {
    std::size_t i = 0;
    while (i + 1 < times.size() && times[i + 1] <= t + 1e-6) ++i;
    return pictures.at(i);
  }
};

inline Frames frames_of(const std::filesystem::path& video) {
  Frames out;
  auto probed = vl_platform::run_to_completion(vl_platform::Command{
      "ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "frame=best_effort_timestamp_time", "-of",
                  "csv=p=0", video.string()}});
  auto decoded = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", video.string(), "-fps_mode", "passthrough",
                 "-vf", "scale=8:6", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}});
  if (!probed || !decoded) return out;
  std::istringstream lines(probed->stdout_bytes);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) out.times.push_back(std::atof(line.c_str()));
  const std::string& bytes = decoded->stdout_bytes;
  constexpr std::size_t kBytes = 8 * 6 * 3;
  for (std::size_t at = 0; at + kBytes <= bytes.size(); at += kBytes)
    out.pictures.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + kBytes));
  return out;
}

// Which of the click colours a frame shows (its middle pixel), or -1.
inline int colour_of(const std::vector<std::uint8_t>& frame) {
  const std::size_t at = (3 * 8 + 4) * 3;
  for (std::size_t i = 0; i < kClickColours.size(); ++i) {
    const auto& c = kClickColours[i];
    if (std::abs(frame[at] - c.r) < 40 && std::abs(frame[at + 1] - c.g) < 40 && std::abs(frame[at + 2] - c.b) < 40)
      return int(i);
  }
  return -1;
}

// Seconds at which a tone starts: a loud sample after at least 50 ms without one, and not
// within a tone already heard. (The tone is 0.6 of full scale; what the encoder leaves between
// tones is far below 0.2. The test's own player may stall inside a tone on a busy machine: the
// rest of that tone is no new one.)
inline std::vector<double> tone_onsets(const std::vector<float>& samples) {
  std::vector<double> out;
  const auto tone = std::size_t(ClickTarget::kToneMs * 48);
  std::size_t since_loud = 48000, since_onset = 48000;
  for (std::size_t i = 0; i < samples.size(); ++i, ++since_onset) {
    const bool loud = std::fabs(samples[i]) > 0.2f;
    if (loud && since_loud >= 2400 && since_onset >= tone + 2400) {
      out.push_back(double(i) / 48000.0);
      since_onset = 0;
    }
    since_loud = loud ? 0 : since_loud + 1;
  }
  return out;
}

}  // namespace vl_capture::testing
