#pragma once
// An image or video of the user's made one of the package's media.

#include "vl_core/result.h"
#include "vl_project/media.h"

#include <filesystem>
#include <string>

namespace vl_services::host {

// Copies the file into the package's media and describes it: a video is probed for its length
// and audio, an image is not. Errors are texts to show: "{} is not an image or a video",
// "could not read {}: {}", "could not add {}: {}".
vl::Result<vl_project::MediaItem, std::string> import_media_file(const std::filesystem::path& project_folder,
                                                                 const std::filesystem::path& file);

}  // namespace vl_services::host
