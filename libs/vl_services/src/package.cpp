#include "vl_services/package.h"

#include "vl_project/package_files.h"

namespace vl_services::package {
namespace json = vl_project::json;

vl::Result<vl_project::Envelope, json::Error> read_envelope(std::string_view bytes) {
  return vl_project::read_envelope(bytes);
}
vl::Result<std::optional<vl_project::Meta>, json::Error> read_meta(json::TextReader& reader) {
  return json::Codec<std::optional<vl_project::Meta>>::from_text(reader);
}
vl::Result<vl_project::PackageMeta, vl_project::Error> read_package_meta(const std::filesystem::path& file) {
  return vl_project::read_package_meta(file);
}
vl::Result<json::Array, vl_project::Error> read_value_list(const std::filesystem::path& file) {
  return vl_project::read_value_list(file);
}
vl::Result<json::Value, json::Error> document_from_bytes(std::string_view bytes) {
  return vl_project::document_from_bytes(bytes);
}

}  // namespace vl_services::package
