#pragma once
// The save with its file writer given, so that tests can make a single write fail.

#include "vl_project/package_save.h"

#include <functional>

namespace vl_project::package {

using FileWriter = std::function<vl::Result<void, Error>(const std::filesystem::path& target, std::string_view bytes)>;

vl::Result<void, Error> save_project_with(const ProjectPackage& package, const FileWriter& write);

}  // namespace vl_project::package
