#pragma once
// metadata.json read from a document already held as a value, for the routines that edit a
// recording's document as a value. The records are those of metadata.h.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/value.h"
#include "vl_recording/metadata.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vl_recording::metadata {

// Failures name null "unit value" (a value, not text, was read); otherwise the texts are those of
// the package side's reader, without positions.
vl::Result<vl_recording::RecordingMetadata, vl_json::Error> read_metadata(
    const vl_json::Value& document);

// Lookups in the "recorders" array of a metadata document, for the routines that edit it in place
// (the join renames the second recording's files, the append extends the screen recording).
// Each gives the first element that matches; elements that are not objects, have no "type" or a
// "type" that is not a string are passed over.

// The first element whose "type" is exactly "display".
const vl_json::Value* find_display_recorder(std::span<const vl_json::Value> recorders);
vl_json::Value* find_display_recorder(std::span<vl_json::Value> recorders);
// The first element whose "type" is exactly "display" or "window", whichever comes first.
const vl_json::Value* find_screen_recorder(std::span<const vl_json::Value> recorders);
vl_json::Value* find_screen_recorder(std::span<vl_json::Value> recorders);

// An old file name and the new one that replaces it in the sessions' "outputFilename".
using FileRename = std::pair<std::string, std::string>;
// The first pair whose old name equals `file_name` byte for byte.
const FileRename* find_file_rename(std::span<const FileRename> renames, std::string_view file_name);

}  // namespace vl_recording::metadata

namespace vl_recording::merge {

using metadata::FileRename;
using metadata::find_display_recorder;
using metadata::find_file_rename;
using metadata::find_screen_recorder;

}  // namespace vl_recording::merge
