/*
 * Picks the chapters that fall in an exported stretch of the timeline and names the text files
 * written beside a video. Both file names go through one helper, so they differ only in their
 * suffix.
 */
#include "vl_export/export_chapters.h"

#include "vl_core/unicode.h"

namespace vl_export {
namespace {

namespace fs = std::filesystem;

// The name without its extension: before the last dot, unless that dot is the first character.
std::string stem_of(const fs::path& name) {
  const std::string text = vl::unicode::to_valid_utf8(name.string());
  const auto dot = text.rfind('.');
  return dot == std::string::npos || dot == 0 ? text : text.substr(0, dot);
}

fs::path sibling(const fs::path& video, std::string_view suffix) {
  const fs::path name = video.filename();
  // Without a usable file name the file goes inside the path instead: "/" gives
  // "/export.details.txt".
  if (name.empty() || name == "." || name == "..") return video / ("export" + std::string(suffix));
  fs::path out = video;
  out.replace_filename(stem_of(name) + std::string(suffix));
  return out;
}

}  // namespace

std::vector<vl_engine::TimelineChapter> export_chapters(const ExportSession& session, double start_ms,
                                                        double end_ms) {
  const vl_project::Project& project = session.project();
  if (project.scenes.empty()) return {};
  // Chapters are placed on the timeline before the range is cut, because the bounds are timeline
  // times.
  const auto chapters = vl_engine::timeline_chapters(project.scenes.front(), session.segments());
  return vl_engine::chapters_in_range(chapters, start_ms, end_ms);
}

fs::path details_path(const fs::path& video) { return sibling(video, ".details.txt"); }
fs::path chapters_path(const fs::path& video) { return sibling(video, ".chapters.txt"); }

}  // namespace vl_export
