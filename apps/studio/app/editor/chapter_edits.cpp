/*
 * Adds chapters to the first scene and drafts their titles from the captions. add_chapter_at works
 * out the anchor and title before the snapshot, writes the extended list back whole, and then
 * selects the new chapter.
 */
#include "app/editor/chapter_edits.h"

#include "app/editor/editor_view.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/chapters.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <string_view>

namespace vorelle::editor {
namespace {

constexpr double kBeforeMs = 200, kAfterMs = 8000;
constexpr std::size_t kTitleWords = 5;
constexpr std::string_view kTrailing = ",.!:;?";
constexpr std::string_view kSpace = " \t\n\r\f\v";

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // Some character is not a space here, so the second search succeeds too. The result is a view
  // into s and lives no longer than its text.
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string draft_title(std::span<const vl_engine::captions::CaptionWord> words, std::optional<double> source_ms,
                        std::size_t number) {
  std::string title;
  std::size_t taken = 0;
  if (source_ms) {
    const double s = *source_ms;
    for (const auto& w : words) {
      if (taken == kTitleWords) break;
      // For a moment at 10000 ms, words starting from 9800 up to but not including 18000 count.
      // Others are skipped without ending the loop, so the words need not be sorted.
      if (!(s - kBeforeMs <= w.start_ms && w.start_ms < s + kAfterMs)) continue;
      if (taken++ > 0) title += ' ';
      title += trimmed(w.text);
    }
  }
  if (taken == 0) return "Chapter " + std::to_string(number);
  while (!title.empty() && kTrailing.find(title.back()) != std::string_view::npos) title.pop_back();
  // An empty title gives 0, which is outside a to z, so front() is not touched below.
  const auto first = static_cast<unsigned char>(title.empty() ? 0 : title.front());
  if (first >= 'a' && first <= 'z') title.front() = static_cast<char>(first - 'a' + 'A');
  return title;
}

void add_chapter_at(const editor::EditorView& view, double t) {
  const auto& segments = view.session.segments;
  const double end = view.actions.timeline_end();
  // On a timeline of 60000 ms, 60000 becomes 59999; an empty timeline gives 0.
  t = std::min(std::max(end - 1, 0.0), std::max(t, 0.0));
  vl_project::Scene& scene = view.project().scenes.front();
  const vl_engine::timeline::SliceAnchor anchor = vl_engine::timeline::slice_at(scene, segments, t);
  std::vector<vl_project::Chapter> list = vl_project::tracks::read_chapters(scene);
  vl_project::Chapter chapter;
  chapter.id = vl_project::new_id();
  // The list does not hold the new chapter yet, hence the + 1.
  chapter.title = draft_title(view.session.captions.words, vl_engine::timeline::locate(segments, t), list.size() + 1);
  chapter.source_ms = anchor.source_ms;
  chapter.card = anchor.card_slice_id;
  view.snapshot_step();
  list.push_back(chapter);
  vl_project::tracks::write_chapters(view.project().scenes.front(), std::move(list));
  view.project_changed();
  view.document.selection.chapter = chapter.id;
  view.sidebar_section = editor::SidebarSection::Chapters;
  view.sidebar_open = true;
}

}  // namespace vorelle::editor
