#pragma once
// Local files the agent brings into the open package. Paths the model gives may start with "~".

#include "vl_core/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vl_services::host {

// Trimmed; a first component of exactly "~" becomes HOME when HOME is set (else it stays).
std::filesystem::path expand_tilde(std::string_view path);

// The file's name in the package's "assets" folder. A different file already there under that
// name is kept (the project or its undo steps may use it): the copy takes the first free
// "<stem>-2<ext>", "<stem>-3<ext>", ... instead; a file with equal contents is not copied again.
vl::Result<std::string, std::string> import_into_assets(const std::filesystem::path& project_folder,
                                                        std::string_view path);

// The expanded path of an existing entry that is not a folder, else "no file at {}".
vl::Result<std::filesystem::path, std::string> existing_file(std::string_view path);

}  // namespace vl_services::host
