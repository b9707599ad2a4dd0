#pragma once
// What ffprobe says about a recorded file: the first stream's codec, picture size, frame
// count and the file's duration; and an audio file's samples.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vl_platform/child_process.h"

namespace vl_capture::testing {

// key=value lines of `ffprobe -of default=nw=1` for the given entries.
inline std::map<std::string, std::string> probe(const std::filesystem::path& file, bool count_frames = false) {
  vl_platform::Command cmd{"ffprobe", {"-v", "error", "-select_streams", "0", "-show_entries",
                                       "stream=codec_name,width,height,sample_rate,channels,nb_read_frames:format=duration",
                                       "-of", "default=nw=1"}};
  if (count_frames) cmd.args.insert(cmd.args.begin() + 2, "-count_frames");
  cmd.args.push_back(file.string());
  std::map<std::string, std::string> out;
  auto done = vl_platform::run_to_completion(cmd);
  if (!done) return out;
  std::istringstream lines(done->stdout_bytes);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) out.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return out;
}

// What reading and decoding every frame of `file` reports; empty when it reads it cleanly.
// ffprobe decodes them with no output behind: an ffmpeg run to a null output at the video's frame
// rate takes two pictures a busy grabber took closer together than a frame for an error.
inline std::string read_errors(const std::filesystem::path& file) {
  auto ran = vl_platform::run_to_completion(vl_platform::Command{
      "ffprobe", {"-v", "error", "-show_entries", "frame=pts", "-of", "csv=p=0", file.string()}});
  if (!ran) return "ffprobe did not run";
  if (ran->exit_code != 0 && ran->stderr_bytes.empty()) return "ffprobe exited with " + std::to_string(ran->exit_code);
  return ran->stderr_bytes;
}

// The durations a playlist lists (its "#EXTINF:" lines), in seconds, in order.
inline std::vector<double> listed_segment_seconds(const std::filesystem::path& playlist) {
  std::vector<double> out;
  std::ifstream in(playlist);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("#EXTINF:", 0) == 0) out.push_back(std::atof(line.c_str() + 8));
  return out;
}

inline double number(const std::map<std::string, std::string>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? -1 : std::atof(it->second.c_str());
}

// ffmpeg's astats over the whole file: the overall RMS level in dB.
inline double rms_level_db(const std::filesystem::path& file) {
  vl_platform::Command cmd{"ffmpeg", {"-hide_banner", "-nostdin", "-i", file.string(), "-af", "astats=measure_perchannel=none",
                                      "-f", "null", "-"}};
  auto done = vl_platform::run_to_completion(cmd);
  if (!done) return -1000;
  const std::string& text = done->stderr_bytes;
  const auto at = text.rfind("RMS level dB:");
  if (at == std::string::npos) return -1000;
  return std::atof(text.c_str() + at + 13);
}

// volumedetect's loudest sample of the file's stretch [from_s, from_s + seconds), in dB; 1000
// when it cannot say.
inline double max_volume_db(const std::filesystem::path& file, double from_s, double seconds) {
  auto ran = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", {"-hide_banner", "-nostdin", "-ss", std::to_string(from_s), "-t", std::to_string(seconds), "-i",
                 file.string(), "-af", "volumedetect", "-f", "null", "-"}});
  if (!ran) return 1000;
  const auto at = ran->stderr_bytes.rfind("max_volume:");
  return at == std::string::npos ? 1000 : std::atof(ran->stderr_bytes.c_str() + at + 11);
}

// The audio file as mono 48 kHz floats.
inline std::vector<float> samples_of(const std::filesystem::path& audio) {
  auto ran = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", audio.string(), "-f", "f32le", "-ac", "1",
                 "-ar", "48000", "-"}});
  std::vector<float> out;
  if (!ran) return out;
  out.resize(ran->stdout_bytes.size() / sizeof(float));
  std::memcpy(out.data(), ran->stdout_bytes.data(), out.size() * sizeof(float));
  return out;
}

}  // namespace vl_capture::testing
