#pragma once
// Whether an export can put its video where it was asked to, found before anything is rendered:
// the encoder writes a partial file beside the output and moves it there when it is done, so a
// place that cannot take the file would otherwise fail only after the whole render.

#include "vl_core/result.h"

#include <filesystem>
#include <string>

namespace vl_export {

// Creates the output's folder when it is missing (the projects folder of a fresh machine) and
// checks that the folder takes new files and that the output is not a folder. The error names
// the file: "writing /path/Demo.mp4: Is a directory".
vl::Result<void, std::string> prepare_output_place(const std::filesystem::path& out);

}  // namespace vl_export
