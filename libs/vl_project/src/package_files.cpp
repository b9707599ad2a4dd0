/*
 * Reads the small JSON files of a package in stages: bytes, then the envelope, then the typed
 * record or list. Each stage hands its failure up at once, and file_document does the first two
 * for both typed readers.
 */
#include "vl_project/package_files.h"

#include "vl_project/envelope.h"
#include "vl_project/file_io.h"

namespace vl_project {
namespace fs = std::filesystem;
namespace {

// A read failure passes through as it is, while a JSON failure gets the file's path added, since
// document_from_bytes knows only the bytes.
vl::Result<vl_json::Value, Error> file_document(const fs::path& file) {
  auto bytes = read_file(file);
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto document = document_from_bytes(*bytes);
  if (!document) return vl::Err(Error::json_in(file, std::move(document).error()));
  return std::move(*document);
}

}  // namespace

// Keeps the envelope's `json` part alone; whatever else the envelope holds is dropped here.
vl::Result<vl_json::Value, vl_json::Error> document_from_bytes(std::string_view bytes) {
  auto envelope = read_envelope(bytes);
  if (!envelope) return vl::Err(std::move(envelope).error());
  return std::move(envelope->json);
}

vl::Result<PackageMeta, Error> read_package_meta(const fs::path& file) {
  auto document = file_document(file);
  if (!document) return vl::Err(std::move(document).error());
  auto meta = vl_json::read_record<PackageMeta>(*document);
  if (!meta) return vl::Err(Error::json_in(file, std::move(meta).error()));
  return std::move(*meta);
}

vl::Result<vl_json::Array, Error> read_value_list(const fs::path& file) {
  auto document = file_document(file);
  if (!document) return vl::Err(std::move(document).error());
  auto list = vl_json::read_value<vl_json::Array>(*document);
  if (!list) return vl::Err(Error::json_in(file, std::move(list).error()));
  return std::move(*list);
}

}  // namespace vl_project
