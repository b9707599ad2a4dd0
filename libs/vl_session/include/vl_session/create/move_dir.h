#pragma once
// Moving a whole folder, also across volumes.

#include <filesystem>
#include <system_error>

#include "vl_core/result.h"

namespace vl_session::create {

// Renames `source` to `destination`; when that fails (another volume), creates `destination`
// and moves entry by entry: folders recursively (a rename first again), folder links re-made
// as links, everything else copied (links followed, overwriting). The source is removed only
// after its whole level has been moved, so after a failure every file still exists at least
// once, at its old place or in the destination.
vl::Result<void, std::error_code> move_dir(const std::filesystem::path& source,
                                           const std::filesystem::path& destination);

}  // namespace vl_session::create
