/*
 * Cuts a recording down to its first keep_ms milliseconds. ffmpeg copies the wanted start of the
 * streams into a work folder, the input events are cut next, and only after all of that succeeded
 * are the recording's files replaced and its metadata adjusted and written. The replacement stays
 * reversible until the metadata is on disk, so files and metadata change together. The order of
 * these steps is what keeps a failed run from leaving a half-shortened recording.
 */
#include "vl_capture/shorten_recording.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/ffmpeg_run.h"
#include "vl_capture/video_encoder.h"
#include "vl_capture/video_probe.h"
#include "vl_platform/child_process.h"
#include "vl_recording/folder/event_lists.h"
#include "vl_recording/folder/merge_routines.h"
#include "vl_recording/folder/recording_files.h"
#include "vl_recording/metadata/adjust_metadata.h"
#include "vl_recording/metadata/metadata_reader.h"

namespace vl_capture::import {
namespace fs = std::filesystem;
namespace {

// The copy of the first `seconds` of one stream into the work folder.
std::vector<std::string> cut_args(const fs::path& input, const std::string& seconds, std::string_view stream,
                                  std::string_view codec) {
  // Standing after the input, -t limits what is written. Since the packets are copied and not
  // encoded again, the cut falls between packets, not at an exact sample.
  return {"-i", ffmpeg::input_arg(input), "-t", seconds, "-map", std::string("0:") + std::string(stream) + ":0",
          std::string(codec), "copy"};
}

void append_all(std::vector<std::string>& to, std::vector<std::string> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

bool is_hls_camera(const fs::path& folder, const std::string& name) {
  // With the error_code overload a file that cannot be examined counts as no playlist instead of
  // throwing.
  std::error_code ec;
  return name.size() >= 5 && name.ends_with(".m3u8") && fs::is_regular_file(folder / name, ec);
}

// Runs one cut to its end in the work folder; the failure's text follows "ffmpeg could not
// shorten the recording: ".
vl::Result<void, RecordingError> run_cut(const fs::path& ffmpeg, const fs::path& folder, const fs::path& work,
                                         std::vector<std::string> args) {
  // -nostdin keeps ffmpeg from waiting on the terminal, and -y from stopping to ask before it
  // overwrites a file.
  std::vector<std::string> all = {"-y", "-nostdin", "-hide_banner", "-loglevel", "error"};
  append_all(all, std::move(args));
  vl_platform::Command command{ffmpeg.string(), std::move(all)};
  command.stdout_mode = vl_platform::Stream::Pipe;
  command.stderr_mode = vl_platform::Stream::Pipe;
  // The cuts name their outputs without a folder, so the working directory is what places them in
  // the work folder and not among the recording's own files.
  command.working_dir = work.string();
  auto ran = vl_platform::run_to_completion(command);
  constexpr std::string_view kFailed = "ffmpeg could not shorten the recording: ";
  // Two different failures: here ffmpeg could not be run at all, below it ran and returned a
  // nonzero code, in which case its own output explains why.
  if (!ran) return vl::Err(RecordingError::capture(std::string(kFailed) + RecordingError::io_at(folder, ran.error()).fmt()));
  if (ran->exit_code != 0) {
    return vl::Err(RecordingError::capture(
        std::string(kFailed) + vl_recording::append::command_error_text({ran->stdout_bytes, ran->stderr_bytes})));
  }
  return {};
}

// Parts and appended stretches that begin at or after the new end go.
void trim_screen_configuration(vl_json::Value& metadata, double keep_ms) {
  vl_json::Value* recorders = metadata.as_object().get("recorders");
  if (!recorders || !recorders->is_array()) return;
  vl_json::Value* display =
      vl_recording::metadata::find_display_recorder(std::span<vl_json::Value>(recorders->as_array()));
  if (!display) return;
  vl_json::Value* config = display->as_object().get("configuration");
  if (!config || !config->is_object()) return;
  if (vl_json::Value* parts = config->as_object().get("vlParts"); parts && parts->is_array())
    vl_recording::append::markers_before(parts->as_array(), keep_ms);
  vl_json::Value* appended = config->as_object().get("vlAppended");
  std::vector<vl_json::Value> kept =
      appended && appended->is_array() ? vl_recording::append::entries_before(appended->as_array(), keep_ms)
                                       : std::vector<vl_json::Value>{};
  // A missing or non-array list also gives an empty kept, so the else branch is reached only when
  // appended points at an array.
  if (kept.empty()) config->as_object().remove("vlAppended");
  else *appended = vl_json::Value(std::move(kept));
}

}  // namespace

vl::Result<void, RecordingError> shorten_recording(const fs::path& folder, double keep_ms) {
  auto metadata = vl_recording::import::read_metadata_json(folder);
  if (!metadata) return vl::Err(std::move(metadata).error());
  auto files = vl_recording::import::recording_files(*metadata);
  if (!files) return vl::Err(std::move(files).error());
  auto probe = ffmpeg::probe_video(folder / files->screen);
  if (!probe) return vl::Err(std::move(probe).error());
  const double screen_ms = probe->duration_ms;
  // Written as a negation so that NaN is turned away along with zero and negative lengths. A
  // length within 1 ms of the end counts as the whole: for a 10000 ms screen, 9999 changes nothing
  // while 9998 cuts. Both cases return success.
  if (!(keep_ms > 0) || keep_ms >= screen_ms - 1) return {};
  auto ffmpeg = ffmpeg::ffmpeg_path();
  if (!ffmpeg) return vl::Err(std::move(ffmpeg).error());

  const fs::path work = folder / kTrimFolder;
  std::error_code ec;
  // Leftovers of an earlier run must not mix with the new cuts.
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  if (ec) return vl::Err(RecordingError::io_at(work, ec));
  // Every failure from here on leaves the recording as it was, without the work folder.
  struct RemoveWork {
    const fs::path& work;
    ~RemoveWork() {
      std::error_code ignored;
      fs::remove_all(work, ignored);
    }
  } remove_work{work};

  char seconds[48];
  // ffmpeg takes seconds, here with millisecond precision: 12345.6 ms becomes "12.346".
  std::snprintf(seconds, sizeof seconds, "%.3f", keep_ms / 1000);
  std::vector<std::vector<std::string>> cuts;
  // Lists the playlists that are cut: the screen's, and the camera's if it is one. The sound files
  // are not entered here.
  std::vector<std::string> names = {files->screen};
  cuts.push_back(cut_args(folder / files->screen, seconds, "v", "-c:v"));
  append_all(cuts.back(), ffmpeg::hls_output_args(vl_recording::append::playlist_stem(files->screen)));
  for (const auto& sound : {files->microphone, files->system_audio}) {
    if (!sound) continue;
    cuts.push_back(cut_args(folder / *sound, seconds, "a", "-c:a"));
    cuts.back().push_back(*sound);
  }
  // A camera in one MP4 file is left whole: only a playlist is cut.
  if (files->camera && is_hls_camera(folder, *files->camera)) {
    cuts.push_back(cut_args(folder / *files->camera, seconds, "v", "-c:v"));
    append_all(cuts.back(), ffmpeg::hls_output_args(vl_recording::append::playlist_stem(*files->camera)));
    names.push_back(*files->camera);
  }
  // All cuts run before the recording is touched, so the first one that fails can simply return.
  // Each argument list is moved out and cannot be used again.
  for (std::vector<std::string>& cut : cuts) {
    if (auto ran = run_cut(*ffmpeg, folder, work, std::move(cut)); !ran) return vl::Err(std::move(ran).error());
  }
  // Needs the metadata as it describes the full recording, so it comes before the trimming and
  // adjusting below.
  if (auto cut = vl_recording::merge::cut_input_events(folder, work, *metadata, keep_ms); !cut)
    return vl::Err(std::move(cut).error());

  auto replaced = vl_recording::import::replace_files(folder, work, names);
  if (!replaced) return vl::Err(std::move(replaced).error());
  trim_screen_configuration(*metadata, keep_ms);
  // The change in length is negative: a 10000 ms screen kept to 6000 ms passes -4000.
  vl_recording::import::adjust_metadata(*metadata, keep_ms - screen_ms, std::nullopt);
  // Without keep(), a failed write puts the old files back.
  if (auto written = vl_recording::import::write_metadata_json(folder, *metadata); !written)
    return vl::Err(std::move(written).error());
  // Reached only once the metadata is written; from here on the shortened files stay.
  replaced->keep();
  return {};
}

}  // namespace vl_capture::import
