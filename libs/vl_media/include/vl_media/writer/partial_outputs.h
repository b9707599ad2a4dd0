#pragma once
// The partial outputs an export writes into beside its output ("movie.vl-partial-<pid>-<n>.mp4"),
// renamed over the output once it is whole. A program killed during its export leaves its own.

#include <filesystem>

namespace vl_media::writer {

// Removes every "<name>.vl-partial-<pid>-<n><ext>" file of `folder` whose process is gone.
void remove_orphaned_partials(const std::filesystem::path& folder);

}  // namespace vl_media::writer
