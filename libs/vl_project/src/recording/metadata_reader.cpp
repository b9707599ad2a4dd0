/*
 * Reads a recording's metadata.json into typed records and picks the recorder that captured the
 * screen.
 */
#include "recording/read_json_file.h"
#include "vl_project/recording/metadata.h"

namespace vl_project::recording {

vl::Result<RecordingMetadata, json::Error> read_recording_metadata(json::TextReader& reader) {
  return json::read_record_text<RecordingMetadata>(reader);
}

vl::Result<RecorderEntry, json::Error> read_recorder_entry(json::TextReader& reader) {
  return json::detail::visit_map_text<RecorderEntry>(reader);
}

// The result points into metadata.recorders, so it is valid only while that list lives unchanged;
// null means neither type is there.
const RecorderEntry* display_recorder(const RecordingMetadata& metadata) {
  // Types form the outer loop so that a display recorder wins over a window recorder listed before
  // it.
  for (std::string_view type : {kDisplayRecorderType, std::string_view("window")}) {
    for (const RecorderEntry& entry : metadata.recorders) {
      if (entry.type == type) return &entry;
    }
  }
  return nullptr;
}

}  // namespace vl_project::recording

namespace vl_project {

vl::Result<recording::RecordingMetadata, Error> load_recording_metadata(const std::filesystem::path& folder) {
  return recording::read_json_file<recording::RecordingMetadata>(folder / "metadata.json");
}

}  // namespace vl_project
