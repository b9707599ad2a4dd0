#pragma once
// metadata.json read from a document already held as a value, for the routines that edit a
// recording's document as a value. The records are those of metadata.h.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/value.h"
#include "vl_recording/metadata.h"

#include <span>

namespace vl_recording::metadata {

// Failures name null "unit value" (a value, not text, was read); otherwise the texts are those of
// the package side's reader, without positions.
vl::Result<vl_recording::RecordingMetadata, vl_project::json::Error> read_metadata(
    const vl_project::json::Value& document);

// The first element that is an object whose "type" is exactly "display".
const vl_project::json::Value* find_display_recorder(std::span<const vl_project::json::Value> recorders);

}  // namespace vl_recording::metadata
