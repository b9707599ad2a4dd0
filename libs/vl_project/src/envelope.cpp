#include "vl_project/envelope.h"

#include "vl_json/print.h"

#include <array>

namespace vl_project {

vl::Result<Envelope, json::Error> read_envelope(std::string_view bytes) {
  return json::read_text<Envelope>(bytes);
}

vl::Result<std::optional<Meta>, json::Error> read_envelope_meta(json::TextReader& reader) {
  return json::Codec<std::optional<Meta>>::from_text(reader);
}

std::string write_envelope(const Envelope& envelope) {
  std::string out = "{\n  \"json\": ";
  out.reserve(4096);
  json::append_pretty(out, envelope.json, 1);
  if (envelope.meta) {
    json::Object meta;
    if (!envelope.meta->values.empty()) meta.insert("values", envelope.meta->values);
    meta.insert("v", envelope.meta->v);
    out += ",\n  \"meta\": ";
    json::append_pretty(out, json::Value(std::move(meta)), 1);
  }
  out += "\n}";
  return out;
}

std::span<const std::string_view> date_paths(PackageFile file) {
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

std::string package_file_bytes(json::Value document, PackageFile file) {
  json::integral_floats_to_ints(document);
  Envelope envelope{std::move(document), std::nullopt};
  if (file != PackageFile::Plain) {
    Meta meta;
    for (std::string_view path : date_paths(file))
      if (json::path_has_value(envelope.json, path)) meta.values.insert(std::string(path), json::Array{"Date"});
    envelope.meta = std::move(meta);
  }
  return write_envelope(envelope);
}

}  // namespace vl_project
