/*
 * Passes package reading on to vl_project with its errors unchanged, so callers here see the same
 * results. read_meta is the exception: it runs the codec directly on the caller's reader, starting
 * from wherever that reader stands.
 */
#include "vl_services/package.h"

#include "vl_project/package_files.h"

namespace vl_services::package {

vl::Result<vl_project::Envelope, vl_json::Error> read_envelope(std::string_view bytes) {
  return vl_project::read_envelope(bytes);
}
vl::Result<std::optional<vl_project::Meta>, vl_json::Error> read_meta(vl_json::TextReader& reader) {
  return vl_json::Codec<std::optional<vl_project::Meta>>::from_text(reader);
}
vl::Result<vl_project::PackageMeta, vl_project::Error> read_package_meta(const std::filesystem::path& file) {
  return vl_project::read_package_meta(file);
}
vl::Result<vl_json::Array, vl_project::Error> read_value_list(const std::filesystem::path& file) {
  return vl_project::read_value_list(file);
}
vl::Result<vl_json::Value, vl_json::Error> document_from_bytes(std::string_view bytes) {
  return vl_project::document_from_bytes(bytes);
}

}  // namespace vl_services::package
