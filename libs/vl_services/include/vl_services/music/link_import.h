#pragma once
// An audio file behind a link the user pasted, downloaded into a project folder under a
// readable name no other file there has.

#include "vl_core/result.h"
#include "vl_services/download/files.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vl_services::music {

// The name of the new file inside `folder`, or why the link was refused.
vl::Result<std::string, std::string> import_link(std::string_view link, const std::filesystem::path& folder,
                                                 download::ProgressCell* progress, const download::Notify& notify);

// "%20" and "+" as a space; a '%' without two hexadecimal digits stays; invalid UTF-8 as U+FFFD.
std::string percent_decode(std::string_view text);

// A shared-folder link made to give the file itself ("dl=1").
std::string direct_dropbox_link(std::string link);
// The file name a Content-Disposition text gives; none when it names none.
std::optional<std::string> disposition_name(std::string_view header);
// The last path segment of a link, decoded; empty when it has none.
std::string link_file_name(std::string_view link);

}  // namespace vl_services::music
