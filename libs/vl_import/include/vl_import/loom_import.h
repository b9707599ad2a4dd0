#pragma once
// The import step's Loom branch: which texts name a Loom video, and the linked video looked up,
// downloaded into "Loom download <time>" in the recordings folder and then imported as a video
// file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vl_import/import_job.h"
#include "vl_import/import_places.h"
#include "vl_core/result.h"

namespace vl_import {

// The link text, trimmed, when it names a Loom video.
std::optional<std::string> loom_link(std::string_view text);

// total 1000: the download is done 0..500, the conversion 500..1000. The download folder and
// its file stay after the import; a failed download leaves no partial file.
vl::Result<std::filesystem::path, JobError> import_loom_link(std::string_view link, OpenProgress& progress,
                                                             const ImportPlaces& places);

}  // namespace vl_import
