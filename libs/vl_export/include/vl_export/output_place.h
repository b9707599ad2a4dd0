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

// A file of the export that could not be written, for the system's error `error`: a full disk
// is told in words of its own, "The disk is full: /path/Demo.mp4 could not be written", anything
// else as "writing /path/Demo.mp4: Is a directory".
std::string cannot_write(const std::filesystem::path& file, int error);

}  // namespace vl_export
