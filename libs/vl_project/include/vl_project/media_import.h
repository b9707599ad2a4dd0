#pragma once
// Files of the user's copied into a package's "media" folder, named by their content.

#include "vl_core/result.h"
#include "vl_project/media.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace vl_project {

// By the extension alone (ASCII letters compared without case): png jpg jpeg gif bmp tif tiff
// webp are images, mp4 mov m4v mkv webm videos, wav mp3 m4a aac ogg flac audio.
std::optional<MediaKind> media_kind_of(const std::filesystem::path& file);

// A failure of the import: the system's error and the text to show.
struct MediaImportError {
  std::error_code code;
  std::string text;
  friend bool operator==(const MediaImportError&, const MediaImportError&) = default;
};

// Copies `source` to media/<8 hex digits of its SHA-256>-<file name> in the package, unless that
// file is there already (the same content under the same name), and describes it. The copy is
// written under a temporary name and renamed into place, so a failed import leaves no partial
// file that later imports would take for the whole. The caller adds the item to the project.
// An unknown extension is refused before anything is read: "not an image, video or audio file:
// <path>".
vl::Result<MediaItem, MediaImportError> import_media(const std::filesystem::path& package_folder,
                                                     const std::filesystem::path& source,
                                                     std::optional<double> duration_ms, bool has_audio);

}  // namespace vl_project
