/*
 * Builds the bytes of one package file by wrapping its JSON document in an envelope. Except for
 * plain files, the envelope carries metadata that marks which of the known paths hold dates.
 */
#include "vl_project/envelope.h"

#include "vl_json/object_ops.h"

#include <array>

namespace vl_project {

std::span<const std::string_view> date_paths(PackageFile file) {
  // Static storage keeps the returned spans valid after the call.
  static constexpr std::array<std::string_view, 3> kProject = {"createdAt", "updatedAt", "lastSavedAt"};
  static constexpr std::array<std::string_view, 1> kPackageMeta = {"createdAt"};
  static constexpr std::array<std::string_view, 1> kTranscript = {"generatedAt"};
  switch (file) {
    case PackageFile::Project: return kProject;
    case PackageFile::PackageMeta: return kPackageMeta;
    case PackageFile::Transcript: return kTranscript;
    case PackageFile::Plain: return {};
  }
  return {};
}

std::string package_file_bytes(vl_json::Value document, PackageFile file) {
  vl_json::integral_floats_to_ints(document);
  Envelope envelope{std::move(document), std::nullopt};
  if (file != PackageFile::Plain) {
    Meta meta;
    // Looks in the envelope because the document has been moved there. Only paths with a value are
    // marked, so the metadata may be empty yet still present.
    for (std::string_view path : date_paths(file))
      if (vl_json::path_has_value(envelope.json, path)) meta.values.insert(std::string(path), vl_json::Array{"Date"});
    envelope.meta = std::move(meta);
  }
  return write_envelope(envelope);
}

}  // namespace vl_project
