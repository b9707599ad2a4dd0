#include "vl_services/host/screen_stills.h"

#include "vl_media/probe.h"
#include "vl_services/host/video_ffmpeg.h"

#include <cstdio>

namespace vl_services::host {
namespace {

std::string seconds_text(double time_ms, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, time_ms / 1000);
  return text;
}

}  // namespace

std::vector<std::string> still_args(const std::filesystem::path& video, double time_ms) {
  return {"-ss", seconds_text(time_ms, 3), "-i", video.string(), "-frames:v", "1", "-vf", "scale=768:-2",
          "-q:v", "5", "-f", "image2", "-c:v", "mjpeg", "pipe:1"};
}

vl::Result<std::vector<std::string>, std::string> screen_stills(const std::filesystem::path& video,
                                                                const std::vector<double>& times_ms) {
  std::vector<std::string> stills;
  // ffmpeg seeking past the end of a playlist (the recorder's format) still gives its last
  // picture, so a time at or past the known length is answered here.
  std::optional<double> length_ms;
  if (!times_ms.empty())
    if (auto info = vl_media::probe_cached(video)) length_ms = vl_media::duration_ms(*info);
  for (double t : times_ms) {
    if (length_ms && t >= *length_ms) return vl::Err("no frame at " + seconds_text(t, 1) + " s");
    auto command = ffmpeg_command();
    if (!command) return vl::Err(std::move(command.error()));
    const auto args = still_args(video, t);
    command->args.insert(command->args.end(), args.begin(), args.end());
    // ffmpeg's own failures (a missing or damaged file, a seek past the end) show as no output.
    auto run = vl_platform::run_to_completion(std::move(*command));
    if (!run) return vl::Err("could not read the video: " + run.error().message());
    if (run->stdout_bytes.empty()) return vl::Err("no frame at " + seconds_text(t, 1) + " s");
    stills.push_back(std::move(run->stdout_bytes));
  }
  return stills;
}

}  // namespace vl_services::host
