#pragma once
// Whole-file reads and writes with the project error, and the test for a taken name.

#include "vl_core/result.h"
#include "vl_project/error.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vl_project {

vl::Result<std::string, Error> read_file(const std::filesystem::path& path);
vl::Result<void, Error> write_file(const std::filesystem::path& path, std::string_view bytes);
// True when anything is at `path`, a dangling link included (a write there would follow it). A
// status that cannot be read counts as nothing there.
bool entry_exists(const std::filesystem::path& path);

}  // namespace vl_project
