#pragma once
// The envelope of every JSON file of a package: the document under "json" and, for files with
// date members, type marks under "meta" ({"values": {"createdAt": ["Date"]}, "v": 1}).

#include "vl_core/result.h"
#include "vl_json/record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vl_project {

struct Meta {
  json::Object values;  // member path -> mark
  std::uint32_t v = 1;
  friend bool operator==(const Meta&, const Meta&) = default;
};

struct Envelope {
  json::Value json;
  std::optional<Meta> meta;
  friend bool operator==(const Envelope&, const Envelope&) = default;
};

// The file's bytes as an envelope, or the reader's failure with its line and column.
vl::Result<Envelope, json::Error> read_envelope(std::string_view bytes);
// The meta member at the reader's position (null gives no meta).
vl::Result<std::optional<Meta>, json::Error> read_envelope_meta(json::TextReader& reader);
// Two-space indentation, "json" then "meta" (left out when absent; inside it "values", left out
// when empty, then "v"), no line break at the end.
std::string write_envelope(const Envelope& envelope);

// Which members of a file's document are dates, by file.
enum class PackageFile { Project, PackageMeta, Transcript, Plain };
std::span<const std::string_view> date_paths(PackageFile file);

// What the package layer writes for a document: whole doubles below 2^53 become integers, and a
// file with date paths gets a meta with one ["Date"] mark per path that holds a value.
std::string package_file_bytes(json::Value document, PackageFile file);

}  // namespace vl_project

namespace vl_project::json {

template <>
struct RecordSpec<Meta> {
  static constexpr std::string_view name = "Meta";
  static constexpr auto fields = std::tuple{
      defaulted("values", &Meta::values, [] { return Object(); }),
      defaulted("v", &Meta::v, [] { return std::uint32_t{1}; }),
  };
};

template <>
struct RecordSpec<Envelope> {
  static constexpr std::string_view name = "Envelope";
  static constexpr auto fields = std::tuple{
      required("json", &Envelope::json),
      optional("meta", &Envelope::meta),
  };
};

}  // namespace vl_project::json
