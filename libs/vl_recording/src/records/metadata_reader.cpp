/*
 * Reads a recording's metadata, or one recorder entry, from JSON and picks the entry that stands
 * for the screen.
 */
#include "vl_recording/file_read.h"
#include "vl_recording/metadata.h"

namespace vl_recording {

vl::Result<RecordingMetadata, vl_json::Error> read_recording_metadata(vl_json::TextReader& reader) {
  return vl_json::read_record_text<RecordingMetadata>(reader);
}

vl::Result<RecorderEntry, vl_json::Error> read_recorder_entry(vl_json::TextReader& reader) {
  return vl_json::detail::visit_map_text<RecorderEntry>(reader);
}

// The outer loop goes by type, so a display entry wins over a window entry wherever each stands in
// the list. The pointer aims into metadata.recorders and must not outlive it.
const RecorderEntry* display_recorder(const RecordingMetadata& metadata) {
  for (std::string_view type : {kDisplayRecorderType, kWindowRecorderType}) {
    for (const RecorderEntry& entry : metadata.recorders) {
      if (entry.type == type) return &entry;
    }
  }
  return nullptr;
}

vl::Result<RecordingMetadata, FileError> load_recording_metadata(const std::filesystem::path& folder) {
  return read_json_file<RecordingMetadata>(folder / "metadata.json");
}

}  // namespace vl_recording
