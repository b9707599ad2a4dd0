#pragma once
// The envelope every JSON file of a package is wrapped in: the document under "json" and, for
// files with date members, type marks under "meta" ({"values": {"createdAt": ["Date"]}, "v": 1}).
//
// The document type is a parameter, so one definition serves a plain value tree and a record
// read straight from the text (with the failure's line and column, and a key given twice
// refused):
//
//   auto any = vl_json::read_envelope(bytes);               // Envelope<Value>
//   auto typed = vl_json::read_envelope<Project>(bytes);    // Envelope<Project>

#include "vl_core/result.h"
#include "vl_json/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl_json {

struct EnvelopeMeta {
  Object values;  // member path -> mark
  std::uint32_t v = 1;
  friend bool operator==(const EnvelopeMeta&, const EnvelopeMeta&) = default;
};

template <class Document>
struct Envelope {
  Document json;
  std::optional<EnvelopeMeta> meta;
  friend bool operator==(const Envelope&, const Envelope&) = default;
};

template <>
struct RecordSpec<EnvelopeMeta> {
  static constexpr std::string_view name = "Meta";
  static constexpr auto fields = vl_json::Fields{
      defaulted("values", &EnvelopeMeta::values, [] { return Object(); }),
      defaulted("v", &EnvelopeMeta::v, [] { return std::uint32_t{1}; }),
  };
};

// Every document type shares the record's name, so failure texts do not depend on it.
template <class Document>
struct RecordSpec<Envelope<Document>> {
  static constexpr std::string_view name = "Envelope";
  static constexpr auto fields = vl_json::Fields{
      required("json", &Envelope<Document>::json),
      optional("meta", &Envelope<Document>::meta),
  };
};

// The file's bytes as an envelope, or the reader's failure with its line and column.
template <class Document = Value>
vl::Result<Envelope<Document>, Error> read_envelope(std::string_view bytes) {
  return read_text<Envelope<Document>>(bytes);
}

// Two-space indentation, "json" then "meta" (left out when absent; inside it "values", left out
// when empty, then "v"), no line break at the end.
std::string write_envelope(const Envelope<Value>& envelope);

}  // namespace vl_json
