// The chapter tools. Every check comes before the list is written, so a refused call leaves the
// chapters as they were.

#include "vl_agent/chapter_tools.h"

#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_agent/tool_output.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::tools {

// Turns a time on the edited timeline into a chapter anchored to the recording: it stores the
// source time and, where the time falls on a card, that card's id. Each call makes a new id, so a
// caller that moves an existing chapter takes only the anchor from the result.
vl::Result<vl_project::Chapter, std::string> require_timeline_time(const vl_project::Scene* scene, std::string title,
                                                                   double t) {
  const auto segments = scene ? vl_engine::timeline::build_segments(scene->slices)
                              : std::vector<vl_engine::TimelineSegment>();
  const double length = vl_engine::timeline::timeline_end(segments);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The end
  // is exclusive: on a timeline of 10000 ms, 9999 passes and 10000 does not. The dereference of
  // scene below relies on this check turning every time away when there is no scene.
  if (!(t >= 0 && t < length))
    return vl::Err("start_ms must be on the timeline, 0 to " + std::to_string(std::llround(length)));
  vl_engine::timeline::SliceAnchor anchor = vl_engine::timeline::slice_at(*scene, segments, t);
  vl_project::Chapter chapter;
  chapter.id = vl_project::new_id();
  chapter.title = std::move(title);
  chapter.source_ms = anchor.source_ms;
  chapter.card = std::move(anchor.card_slice_id);
  return chapter;
}

}  // namespace vl_agent::tools

namespace vl_agent::chapters {

namespace pj = vl_json;
namespace tr = vl_project::tracks;
using tools::ToolContext;
using tools::ToolOutput;
using tools::ToolResult;

namespace {

double timeline_length(const vl_project::Scene& scene) {
  return vl_engine::timeline::timeline_end(vl_engine::timeline::build_segments(scene.slices));
}

pj::Array chapter_entries(const std::vector<vl_engine::TimelineChapter>& placed) {
  pj::Array out;
  // The start is where the chapter falls on the timeline now, not the stored source time. JSON has
  // no NaN or infinity, so a start that is not finite is sent as null.
  for (const vl_engine::TimelineChapter& c : placed) {
    const double start = std::round(c.at_ms);
    out.push_back(pj::Object{{"id", c.id}, {"title", c.title}, {"start_ms", std::isfinite(start) ? pj::Value(start) : pj::Value()}});
  }
  return out;
}

pj::Array texts(const std::vector<std::string>& lines) {
  pj::Array out;
  for (const std::string& line : lines) out.push_back(pj::Value(line));
  return out;
}

// The stored list for an edit: a list that cannot be read is refused rather than replaced.
vl::Result<std::vector<vl_project::Chapter>, std::string> stored_chapters(const vl_project::Scene& scene) {
  auto list = tr::read_chapters_for_edit(scene);
  if (!list) return vl::Err("the project's chapters cannot be read: " + list.error().message);
  return std::move(*list);
}

// What an edit of one chapter starts from: the id the call names (required) and the stored list.
struct ChapterEdit {
  // A view that owns no text, so what it points into has to outlive the edit.
  std::string_view id;
  std::vector<vl_project::Chapter> chapters;
};
// Checks the id before reading the list, so a call without one gets the message about the id. The
// list is a working copy: edits reach the scene only through save_chapters.
vl::Result<ChapterEdit, std::string> chapter_edit(const vl_project::Scene& scene, const pj::Value& input) {
  auto id = tools::require_id(input);
  if (!id) return vl::Err(std::move(id.error()));
  auto chapters = stored_chapters(scene);
  if (!chapters) return vl::Err(std::move(chapters.error()));
  return ChapterEdit{*id, std::move(*chapters)};
}

// Reads one element of set_chapters. The title is checked before the start, so an element lacking
// both is refused for its title.
vl::Result<vl_project::Chapter, std::string> chapter_from_arg(const vl_project::Scene& scene, const pj::Value& element) {
  auto title = tools::require_title(element);
  if (!title) return vl::Err(std::move(title.error()));
  auto start = tools::require_number(element, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  return tools::require_timeline_time(&scene, std::move(*title), *start);
}

ToolResult get_chapters_tool(ToolContext& context, const pj::Value&) {
  const vl_project::Scene& scene = context.project.scenes.front();
  const std::vector<vl_engine::TimelineChapter> placed = chapters_on_timeline(scene);
  // Counts the stored chapters, while placed holds those that have a position on the timeline.
  const std::size_t stored = tr::read_chapters(scene).size();
  const vl_engine::YoutubeChapters youtube = vl_engine::youtube_chapters(placed, timeline_length(scene));
  pj::Object reply{{"chapters", chapter_entries(placed)}, {"youtube", youtube.text}, {"warnings", texts(youtube.warnings)}};
  // Reports chapters that are stored but have no place on the timeline: 5 stored and 3 placed give
  // cut_chapters 2. The comparison also keeps the unsigned subtraction from wrapping around.
  if (stored > placed.size()) reply.insert("cut_chapters", pj::Value(static_cast<unsigned long long>(stored - placed.size())));
  return ToolOutput::read(std::move(reply), "Read " + std::to_string(placed.size()) + " chapters");
}

// Replaces the list without reading the stored one, so unlike the edits of a single chapter it
// also works when that list cannot be read.
ToolResult set_chapters_tool(ToolContext& context, const pj::Value& input) {
  const pj::Value* list = input.find("chapters");
  if (!list || !list->is_array()) return vl::Err(std::string("`chapters` must be a list"));
  vl_project::Scene& scene = context.project.scenes.front();
  std::vector<vl_project::Chapter> chapters;
  // All elements are converted before anything is saved, so one bad element refuses the whole
  // call. Every chapter gets a new id, and ids from an earlier reading no longer apply.
  for (const pj::Value& element : list->as_array()) {
    auto chapter = chapter_from_arg(scene, element);
    if (!chapter) return vl::Err(std::move(chapter.error()));
    chapters.push_back(std::move(*chapter));
  }
  // The text is made first because the next call moves the list away.
  std::string summary = chapters.empty() ? "Removed the chapters" : "Set " + std::to_string(chapters.size()) + " chapters";
  return save_chapters(scene, std::move(chapters), std::move(summary));
}

ToolResult add_chapter_tool(ToolContext& context, const pj::Value& input) {
  auto start = tools::require_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto title = tools::require_title(input);
  if (!title) return vl::Err(std::move(title.error()));
  vl_project::Scene& scene = context.project.scenes.front();
  // The title is copied, not moved, since the summary below still needs it.
  auto chapter = tools::require_timeline_time(&scene, *title, *start);
  if (!chapter) return vl::Err(std::move(chapter.error()));
  auto chapters = stored_chapters(scene);
  if (!chapters) return vl::Err(std::move(chapters.error()));
  chapters->push_back(std::move(*chapter));
  return save_chapters(scene, std::move(*chapters),
                       "Chapter \u201c" + *title + "\u201d at " + tools::format_time(*start));
}

// found points into the working copy, so the title can be changed before start_ms has been
// checked: if the start is then refused, the copy is dropped and the scene keeps its chapters.
ToolResult update_chapter_tool(ToolContext& context, const pj::Value& input) {
  vl_project::Scene& scene = context.project.scenes.front();
  auto edit = chapter_edit(scene, input);
  if (!edit) return vl::Err(std::move(edit.error()));
  const auto found = std::ranges::find(edit->chapters, edit->id, &vl_project::Chapter::id);
  if (found == edit->chapters.end()) return vl::Err("no chapter " + std::string(edit->id));
  // Tested by presence, so a title that is given but not acceptable is an error and is not taken
  // as left out.
  if (input.find("title")) {
    auto title = tools::require_title(input);
    if (!title) return vl::Err(std::move(title.error()));
    found->title = std::move(*title);
  }
  auto start = tools::optional_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  // Two layers: the outer result tells whether start_ms was valid, the inner optional whether it
  // was given at all.
  if (*start) {
    auto moved = tools::require_timeline_time(&scene, found->title, **start);
    if (!moved) return vl::Err(std::move(moved.error()));
    // Only the anchor is taken over from the temporary chapter; its new id is discarded, so the
    // chapter keeps the id by which the model knows it. The card is always overwritten, which
    // clears an old one when the new time is not on a card.
    found->source_ms = moved->source_ms;
    found->card = std::move(moved->card);
  }
  std::string summary = "Updated chapter \u201c" + found->title + "\u201d";
  return save_chapters(scene, std::move(edit->chapters), std::move(summary));
}

ToolResult remove_chapter_tool(ToolContext& context, const pj::Value& input) {
  vl_project::Scene& scene = context.project.scenes.front();
  auto edit = chapter_edit(scene, input);
  if (!edit) return vl::Err(std::move(edit.error()));
  // Erasing nothing means the id is unknown, which is an error and not a silent success.
  if (std::erase_if(edit->chapters, [&](const vl_project::Chapter& c) { return c.id == edit->id; }) == 0)
    return vl::Err("no chapter " + std::string(edit->id));
  return save_chapters(scene, std::move(edit->chapters), "Removed a chapter");
}

// Ties the tool names to their functions. A name added to tool_definitions() needs an entry here
// as well.
constexpr tools::NamedTool kChapterTools[] = {
    {"get_chapters", get_chapters_tool},     {"set_chapters", set_chapters_tool},
    {"add_chapter", add_chapter_tool},       {"update_chapter", update_chapter_tool},
    {"remove_chapter", remove_chapter_tool},
};

}  // namespace

std::optional<ToolResult> run_chapter_tool(ToolContext& context, std::string_view name, const pj::Value& input) {
  return tools::run_named(kChapterTools, context, name, input);
}

// Segments are rebuilt from the slices on every call, so the positions follow the current edits.
std::vector<vl_engine::TimelineChapter> chapters_on_timeline(const vl_project::Scene& scene) {
  return vl_engine::timeline_chapters(scene, vl_engine::timeline::build_segments(scene.slices));
}

// The shared last step of the four tools that change chapters. It cannot refuse, so all checks
// belong before it.
ToolOutput save_chapters(vl_project::Scene& scene, std::vector<vl_project::Chapter> chapters, std::string summary) {
  tr::write_chapters(scene, std::move(chapters));
  // Read back from the scene after the write, so the reply shows the chapters where they now fall
  // and the warnings fit the new list.
  const std::vector<vl_engine::TimelineChapter> placed = chapters_on_timeline(scene);
  const vl_engine::YoutubeChapters youtube = vl_engine::youtube_chapters(placed, timeline_length(scene));
  return ToolOutput::changed(pj::Object{{"chapters", chapter_entries(placed)}, {"warnings", texts(youtube.warnings)}},
                             std::move(summary));
}

}  // namespace vl_agent::chapters
