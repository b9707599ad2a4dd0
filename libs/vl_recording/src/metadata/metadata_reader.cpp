#include "vl_recording/metadata/metadata_reader.h"

#include "vl_json/record.h"

namespace vl_recording::metadata {

namespace json = vl_project::json;

vl::Result<vl_recording::RecordingMetadata, json::Error> read_metadata(const json::Value& document) {
  auto read = json::read_record<vl_recording::RecordingMetadata>(document);
  if (read) return read;
  json::Error e = std::move(read).error();
  constexpr std::string_view kNullFound = "invalid type: null, ";
  if (std::string_view(e.message).starts_with(kNullFound))
    e.message.replace(0, kNullFound.size(), "invalid type: unit value, ");
  return vl::Err(std::move(e));
}

const json::Value* find_display_recorder(std::span<const json::Value> recorders) {
  for (const json::Value& entry : recorders) {
    const json::Value* type = entry.find("type");
    if (type && type->is_string() && type->as_string() == vl_recording::kDisplayRecorderType) return &entry;
  }
  return nullptr;
}

}  // namespace vl_recording::metadata
