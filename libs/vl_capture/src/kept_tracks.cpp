#include "vl_capture/kept_tracks.h"

#include "vl_media/iso_boxes.h"

#include <system_error>
#include <thread>

#include "vl_media/ffmpeg/tool_location.h"
#include "vl_media/probe.h"
#include "vl_platform/child_process.h"
#include "vl_recording/file_names.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;

// More than an AAC packet (1024 samples at 48 kHz is 21.3 ms) past the end.
constexpr double kPastTheEndMs = 25;

std::optional<double> length_ms(const fs::path& file) {
  auto probed = vl_media::probe(file);
  if (!probed) return std::nullopt;
  return vl_media::duration_ms(*probed);
}

// A track's files, one per session: their lengths added, nothing when one cannot be read.
KeptTrack track(std::string name, const fs::path& folder, const vl_recording::RecordingInfo& info,
                const std::string& stem, const char* extension) {
  KeptTrack t{std::move(name), 0.0};
  for (const auto& session : info.sessions) {
    const std::optional<double> ms = length_ms(folder / vl_recording::session_file_name(stem, session.index, extension));
    if (!ms) return {std::move(t.name), std::nullopt};
    *t.kept_ms += *ms;
  }
  return t;
}

}  // namespace

std::vector<KeptTrack> kept_tracks(const fs::path& folder, const vl_recording::RecordingInfo& info) {
  struct Wanted {
    std::string name, stem;
    const char* extension;
  };
  std::vector<Wanted> wanted{{"screen", vl_recording::recorder_id(vl_recording::kDisplayChannel, "display"), "m3u8"}};
  for (const auto& audio : info.audio)
    wanted.push_back({audio.kind == "microphone" ? "microphone" : "system audio",
                      vl_recording::recorder_id(audio.channel, audio.kind), "m4a"});
  if (info.camera) wanted.push_back({"camera", vl_recording::recorder_id(info.camera->channel, "camera"), "m3u8"});

  // Each track on a thread of its own, as every finish waits for them and a probe takes a
  // while on a busy machine; one that cannot be started is probed here.
  std::vector<KeptTrack> tracks(wanted.size());
  {
    std::vector<std::jthread> probes;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      auto probe = [&, i] { tracks[i] = track(wanted[i].name, folder, info, wanted[i].stem, wanted[i].extension); };
      try {
        probes.emplace_back(probe);
      } catch (const std::system_error&) {
        probe();
      }
    }
  }
  return tracks;
}

vl::Result<void, RecordingError> cut_audio_to(const fs::path& file, double length_ms) {
  const std::optional<double> has = vl_capture::length_ms(file);
  if (!has || *has <= length_ms + kPastTheEndMs) return {};
  const auto& ffmpeg = vl_media::ffmpeg::ffmpeg_path();
  if (!ffmpeg) return vl::Err(RecordingError{RecordingError::FfmpegNotFound{}});
  // The same extension, so ffmpeg writes the container the file has.
  const fs::path cut = file.parent_path() / (file.stem().string() + ".cut" + file.extension().string());
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.6f", std::max(length_ms, 0.0) / 1000.0);
  auto ran = vl_platform::run_to_completion(vl_platform::Command{
      ffmpeg->string(),
      {"-hide_banner", "-nostdin", "-v", "error", "-y", "-i", file.string(), "-map", "0", "-c", "copy", "-t", seconds,
       cut.string()}});
  std::error_code ec;
  if (!ran || ran->exit_code != 0) {
    fs::remove(cut, ec);
    return vl::Err(RecordingError::capture("cutting " + file.filename().string() + " to its session failed" +
                                           (ran ? ": " + ran->stderr_bytes : std::string())));
  }
  fs::rename(cut, file, ec);
  if (ec) return vl::Err(RecordingError::io_at(file, ec));
  return {};
}

vl::Result<void, RecordingError> mend_cut_audio(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  // Cut at the end of the last whole fragment: it needs no room on a disk that may be full.
  const std::optional<std::uint64_t> whole = vl_media::iso::whole_fragments_end(file);
  const std::uintmax_t size = fs::file_size(file, ec);
  if (!whole || ec || *whole >= size) return {};
  fs::resize_file(file, *whole, ec);
  if (ec) return vl::Err(RecordingError::io_at(file, ec));
  return {};
}

}  // namespace vl_capture
