#pragma once
// The chapters of an exported stretch of the timeline, and the side files written beside an
// exported video.

#include "vl_engine/chapters.h"
#include "vl_export/export_session.h"

#include <filesystem>
#include <vector>

namespace vl_export {

// The first scene's chapters inside [start, end), re-based so the exported video starts at 0;
// empty for a project without scenes.
std::vector<vl_engine::TimelineChapter> export_chapters(const ExportSession& session, double start_ms,
                                                        double end_ms);

// "<stem>.details.txt" and "<stem>.chapters.txt" beside the video. The stem is the name before
// its last dot (a name whose only dot is its first character stays whole); "export" when the
// path has no file name (a root, a folder path, ".."), in which case the name is appended.
std::filesystem::path details_path(const std::filesystem::path& video);
std::filesystem::path chapters_path(const std::filesystem::path& video);

}  // namespace vl_export
