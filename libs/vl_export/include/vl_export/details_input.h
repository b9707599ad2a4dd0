#pragma once
// What the details of an export (title, description, tags) are written from, gathered once
// when the export starts.

#include "vl_engine/video_details.h"
#include "vl_export/export_session.h"

#include <optional>
#include <utility>

namespace vl_export {

// The project's name, the words spoken in the exported range, and the range's chapters.
// `range` (start, end) in timeline ms is limited to the timeline; without it the whole timeline
// is exported.
vl_engine::DetailsInput details_input(const ExportSession& session,
                                      std::optional<std::pair<double, double>> range = std::nullopt);

}  // namespace vl_export
