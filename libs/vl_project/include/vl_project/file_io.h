#pragma once
// Whole-file reads and writes with the project error.

#include "vl_core/result.h"
#include "vl_project/error.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vl_project {

vl::Result<std::string, Error> read_file(const std::filesystem::path& path);
vl::Result<void, Error> write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vl_project
