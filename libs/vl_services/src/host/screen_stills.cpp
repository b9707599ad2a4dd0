#include "vl_services/host/screen_stills.h"

#include "vl_media/probe.h"
#include "vl_media/reader/segment_seek.h"
#include "vl_services/host/video_ffmpeg.h"

#include <cstdio>

namespace vl_services::host {
namespace {

std::string seconds_text(double time_ms, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, time_ms / 1000);
  return text;
}

std::vector<std::string> still_args_from(std::vector<std::string> input, double seek_ms) {
  std::vector<std::string> args = {"-ss", seconds_text(seek_ms, 3)};
  args.insert(args.end(), input.begin(), input.end());
  args.insert(args.end(),
              {"-frames:v", "1", "-vf", "scale=768:-2", "-q:v", "5", "-f", "image2", "-c:v", "mjpeg", "pipe:1"});
  return args;
}

// ffmpeg's playlist reader loses the fragments' init section when it seeks past the first
// segment, so a recorder playlist is read from the segment holding the time on, joined to its
// init section, as the editor's decoder does.
void add_still_input(vl_platform::Command& command, const std::filesystem::path& video, double time_ms) {
  if (video.extension() == ".m3u8") {
    if (auto seek = vl_media::reader::segment_seek_file(video, time_ms)) {
      command.working_dir = video.parent_path().empty() ? "." : video.parent_path().string();
      const auto args = still_args_from({"-i", seek->input}, time_ms - seek->segment_start_ms);
      command.args.insert(command.args.end(), args.begin(), args.end());
      return;
    }
  }
  const auto args = still_args(video, time_ms);
  command.args.insert(command.args.end(), args.begin(), args.end());
}

}  // namespace

std::vector<std::string> still_args(const std::filesystem::path& video, double time_ms) {
  return still_args_from(video_input_args(video), time_ms);
}

vl::Result<std::vector<std::string>, std::string> screen_stills(
    const std::filesystem::path& video, const std::vector<vl_session::source::LaterFile>& later,
    const std::vector<double>& times_ms) {
  std::vector<std::string> stills;
  for (double t : times_ms) {
    const auto [file, file_ms] = vl_session::source::file_at(video, later, t);
    // ffmpeg seeking past the end of a playlist (the recorder's format) still gives its last
    // picture, so a time at or past the file's known length is answered here.
    if (auto info = vl_media::probe_cached(*file)) {
      if (auto length_ms = vl_media::duration_ms(*info); length_ms && file_ms >= *length_ms)
        return vl::Err("no frame at " + seconds_text(t, 1) + " s");
    }
    auto command = ffmpeg_command();
    if (!command) return vl::Err(std::move(command.error()));
    add_still_input(*command, *file, file_ms);
    // ffmpeg's own failures (a missing or damaged file, a seek past the end) show as no output.
    auto run = vl_platform::run_to_completion(std::move(*command));
    if (!run) return vl::Err("could not read the video: " + run.error().message());
    if (run->stdout_bytes.empty()) return vl::Err("no frame at " + seconds_text(t, 1) + " s");
    stills.push_back(std::move(run->stdout_bytes));
  }
  return stills;
}

}  // namespace vl_services::host
