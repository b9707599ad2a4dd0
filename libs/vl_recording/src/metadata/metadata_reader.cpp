#include "vl_recording/metadata/metadata_reader.h"

#include "vl_json/record.h"

#include <initializer_list>

namespace vl_recording::metadata {


vl::Result<vl_recording::RecordingMetadata, vl_json::Error> read_metadata(const vl_json::Value& document) {
  auto read = vl_json::read_record<vl_recording::RecordingMetadata>(document);
  if (read) return read;
  vl_json::Error e = std::move(read).error();
  constexpr std::string_view kNullFound = "invalid type: null, ";
  if (std::string_view(e.message).starts_with(kNullFound))
    e.message.replace(0, kNullFound.size(), "invalid type: unit value, ");
  return vl::Err(std::move(e));
}

namespace {

bool recorder_of_type(const vl_json::Value& entry, std::initializer_list<std::string_view> types) {
  const vl_json::Value* type = entry.find("type");
  if (!type || !type->is_string()) return false;
  for (std::string_view t : types)
    if (type->as_string() == t) return true;
  return false;
}

// One search for both spans: the writable overloads hand back the element they were given.
template <class V>
V* first_recorder(std::span<V> recorders, std::initializer_list<std::string_view> types) {
  for (V& entry : recorders)
    if (recorder_of_type(entry, types)) return &entry;
  return nullptr;
}

}  // namespace

const vl_json::Value* find_display_recorder(std::span<const vl_json::Value> recorders) {
  return first_recorder(recorders, {vl_recording::kDisplayRecorderType});
}
vl_json::Value* find_display_recorder(std::span<vl_json::Value> recorders) {
  return first_recorder(recorders, {vl_recording::kDisplayRecorderType});
}
const vl_json::Value* find_screen_recorder(std::span<const vl_json::Value> recorders) {
  return first_recorder(recorders, {vl_recording::kDisplayRecorderType, vl_recording::kWindowRecorderType});
}
vl_json::Value* find_screen_recorder(std::span<vl_json::Value> recorders) {
  return first_recorder(recorders, {vl_recording::kDisplayRecorderType, vl_recording::kWindowRecorderType});
}

const FileRename* find_file_rename(std::span<const FileRename> renames, std::string_view file_name) {
  for (const FileRename& r : renames)
    if (r.first == file_name) return &r;
  return nullptr;
}

}  // namespace vl_recording::metadata
