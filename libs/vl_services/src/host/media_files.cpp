/*
 * Adds an image or video to a project by checking its kind, probing a video for length and sound,
 * then handing both facts to the project's importer.
 */
#include "vl_services/host/media_files.h"

#include "vl_media/probe.h"
#include "vl_project/media_import.h"

#include <algorithm>

namespace vl_services::host {

vl::Result<vl_project::MediaItem, std::string> import_media_file(const std::filesystem::path& project_folder,
                                                                 const std::filesystem::path& file) {
  const auto kind = vl_project::media_kind_of(file);
  if (kind != vl_project::MediaKind::Image && kind != vl_project::MediaKind::Video)
    return vl::Err(file.string() + " is not an image or a video");
  // Both keep these values for an image, which is not probed.
  std::optional<double> duration;
  bool has_audio = false;
  if (kind == vl_project::MediaKind::Video) {
    // Probing comes before the import, so a video that cannot be read fails here and nothing has
    // been added to the project yet.
    auto info = vl_media::probe(file);
    if (!info) return vl::Err("could not read " + file.string() + ": " + info.error().text());
    duration = vl_media::duration_ms(*info);
    has_audio = std::any_of(info->streams.begin(), info->streams.end(),
                            [](const vl_media::StreamInfo& s) { return s.codec_type == "audio"; });
  }
  auto item = vl_project::import_media(project_folder, file, duration, has_audio);
  if (!item) return vl::Err("could not add " + file.string() + ": " + item.error().text);
  return std::move(*item);
}

}  // namespace vl_services::host
