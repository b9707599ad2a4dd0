#pragma once
// The package's small JSON files, each read whole and parsed in one pass: the description
// (meta.json), a file whose document is a list (recording-markers.json) and the document of any
// envelope (the files of "data"). Opening a package reads them through these; the services' jobs
// that open packages see the same results.

#include "vl_core/result.h"
#include "vl_project/error.h"
#include "vl_project/package_meta.h"

#include <filesystem>
#include <string_view>

namespace vl_project {

// Io when the file does not read; Json (with the path) when it is no envelope or its document is
// no description. A key given twice keeps its last value.
vl::Result<PackageMeta, Error> read_package_meta(const std::filesystem::path& file);
// The elements of the document, which must be an array ("a sequence"), each unchanged.
vl::Result<vl_json::Array, Error> read_value_list(const std::filesystem::path& file);
// The envelope's document, whatever its kind; the failure names no path.
vl::Result<vl_json::Value, vl_json::Error> document_from_bytes(std::string_view bytes);

}  // namespace vl_project
