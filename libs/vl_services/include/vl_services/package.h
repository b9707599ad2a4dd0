#pragma once
// The services' readers of a package's files (the share job and the template maker open
// packages): the package layer's own readers, so a file reads the same in the editor and here.
// Readers over bytes add the failure's line and column.

#include "vl_core/result.h"
#include "vl_json/text_reader.h"
#include "vl_project/envelope.h"
#include "vl_project/error.h"
#include "vl_project/package_meta.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vl_services::package {

vl::Result<vl_project::Envelope, vl_json::Error> read_envelope(std::string_view bytes);
// The meta record at the reader's place: none for null.
vl::Result<std::optional<vl_project::Meta>, vl_json::Error> read_meta(vl_json::TextReader& reader);
vl::Result<vl_project::PackageMeta, vl_project::Error> read_package_meta(const std::filesystem::path& file);
vl::Result<vl_json::Array, vl_project::Error> read_value_list(const std::filesystem::path& file);
vl::Result<vl_json::Value, vl_json::Error> document_from_bytes(std::string_view bytes);

}  // namespace vl_services::package
