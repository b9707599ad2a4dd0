/*
 * Recognises a Loom link and turns it into a project. import_loom_link parses the link, looks up
 * the video and its source, downloads into a partial file, gives that its final name and hands it
 * to convert_into_project. A bad link, downloads turned off or a failed source lookup ends the
 * import before the download folder is created. Download and conversion share one progress record:
 * the first fills the lower half of the total and the second counts on from there.
 */
#include "vl_import/loom_import.h"

#include <cmath>

#include "vl_import/video_import.h"
#include "vl_capture/loom_download.h"
#include "vl_capture/loom_file_name.h"
#include "vl_capture/loom_link.h"
#include "vl_capture/loom_video.h"
#include "vl_core/unicode.h"

namespace vl_import {
namespace {

namespace fs = std::filesystem;
using vl_capture::RecordingError;

constexpr std::uint64_t kLoomTotal = 1000;

constexpr std::string_view kDownloadsOff =
    "The owner of this Loom video turned downloads off. In Loom, turn on \u201CAllow downloads\u201D for it (or ask "
    "its owner to), then import it again.";
constexpr std::string_view kUnknownFormat =
    "Loom offers this video only in a format Vorelle cannot download. Download it from Loom and drop the file here "
    "instead.";

vl::Result<void, RecordingError> download(const vl_capture::loom::LoomVideoSource& source, const fs::path& partial,
                                          OpenProgress& progress) {
  const vl_capture::loom::Progress report = [&](double fraction) {
    // The clamp keeps done within the download's half whatever fraction is reported: 0.5 gives
    // 250, and 1.2 gives 500.
    const double share = std::clamp(fraction, 0.0, 1.0) * double(ConversionProgress::kDownloadShare);
    progress.done = std::uint64_t(std::floor(share));
  };
  switch (source.kind) {
    case vl_capture::loom::LoomSourceKind::Mp4: return vl_capture::loom::download_mp4(source.url, partial, report, progress.cancel.flag());
    case vl_capture::loom::LoomSourceKind::Hls: return vl_capture::loom::download_hls(source.url, partial, report, progress.cancel.flag());
    default: return vl::Err(RecordingError::capture(std::string(kUnknownFormat)));
  }
}

}  // namespace

std::optional<std::string> loom_link(std::string_view text) {
  // Invalid bytes are replaced before parsing, so the link handed back is valid UTF-8 and is the
  // text that was checked, less the spaces around it.
  const std::string valid = vl::unicode::to_valid_utf8(text);
  if (!vl_capture::loom::parse_video_id(valid)) return std::nullopt;
  return std::string(vl::unicode::trim(valid));
}

vl::Result<fs::path, JobError> import_loom_link(std::string_view link, OpenProgress& progress,
                                                const ImportPlaces& places) {
  progress.total = kLoomTotal;
  const fs::path folder = places.recordings / ("Loom download " + folder_time_text(places.clock()));
  const auto id = vl_capture::loom::parse_video_id(link);
  if (!id) {
    return vl::Err(JobError::of(
        RecordingError::invalid_config("that is not a Loom video link (" + vl_capture::loom::domain() + "/share/\u2026)")));
  }
  const vl_capture::loom::LoomVideo video = vl_capture::loom::get_video(*id);
  if (video.downloadable == vl_capture::loom::Downloadable::Refused) {
    return vl::Err(JobError::of(RecordingError::capture(std::string(kDownloadsOff))));
  }
  auto source = vl_capture::loom::find_video_source(*id);
  if (!source) return vl::Err(JobError::of(source.error()));

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return vl::Err(JobError::of(RecordingError::io_at(folder, ec)));
  const fs::path destination = folder / (vl_capture::loom::safe_file_name(video.name) + ".mp4");
  // Data goes to a name such as "Team demo.mp4.part" until the download succeeds, so the .mp4 name
  // stands for a finished download.
  const fs::path partial = fs::path(destination).replace_extension("mp4.part");
  if (auto fetched = download(*source, partial, progress); !fetched) {
    // The caller gets the download's error whether or not this removal works.
    fs::remove(partial, ec);
    return vl::Err(JobError::of(fetched.error()));
  }
  fs::rename(partial, destination, ec);
  if (ec) return vl::Err(JobError::of(RecordingError::io_at(destination, ec)));
  // The last report may have fallen short of the full share; the conversion counts on from 500.
  progress.done = ConversionProgress::kDownloadShare;
  return convert_into_project(destination, progress, places, ConversionProgress{.after_download = true});
}

}  // namespace vl_import
