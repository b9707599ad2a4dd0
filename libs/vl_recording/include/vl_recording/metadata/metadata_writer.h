#pragma once
// metadata.json and metadata-raw.json of a recording folder: one document, written twice with
// the same bytes, rebuilt whole from the RecordingInfo on every write.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_recording/metadata.h"
#include "vl_recording/error.h"
#include "vl_recording/metadata/recording_info.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace vl_recording::metadata {

using vl_recording::RecordingMetadata;

inline constexpr std::string_view kLogFilename = "zavodarozive.log";

enum class WholeFloats : bool { ToIntegers, Keep };
// Every object's members ordered by their keys' bytes, at every depth; arrays keep their order.
// With ToIntegers (what the recorder writes) a float of magnitude below 9e15 without fraction
// becomes that integer (-0.0 becomes 0); rewrites of a finished recording keep them floats.
vl_json::Value sort_json_keys(vl_json::Value value, WholeFloats whole_floats = WholeFloats::ToIntegers);

// The recording's metadata as the records hold it: the recorders that ran (cursor and input when
// present, display, audio channels, camera) and their sessions; configurations in the
// document's layout.
RecordingMetadata metadata_record(const RecordingInfo& info, std::string_view state);
// The written document, keys sorted and whole floats made integers.
vl_json::Value build_metadata(const RecordingInfo& info, std::string_view state);
// The document's text: two-space indentation, no line break after the final brace.
std::string metadata_text(const vl_json::Value& document);

// Writes both files (each through a temporary file renamed over it, so a crash never leaves a
// half-written document) and returns the record as a reader of the files gets it. A required
// time or bound that is not finite is written as null and fails, as reading it back would.
vl::Result<RecordingMetadata, RecordingError> write_metadata(const RecordingInfo& info,
                                                             const std::filesystem::path& folder,
                                                             std::string_view state);

// Writes both files from `metadata` as read back from them, in the same layout (for a mend of a
// folder its recorder left: no RecordingInfo is held any more).
vl::Result<void, RecordingError> rewrite_metadata(const RecordingMetadata& metadata,
                                                  const std::filesystem::path& folder);

}  // namespace vl_recording::metadata
