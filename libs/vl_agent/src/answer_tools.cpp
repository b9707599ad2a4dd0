/*
 * Tools that act on the session rather than on one item: undoing earlier answers, and asking the
 * editor to transcribe or open its export dialog. Undo changes the worker's project directly; the
 * other two only queue a request in the context, which the turn passes on once the whole batch of
 * calls has run.
 */
#include "vl_agent/answer_tools.h"

#include "vl_agent/time_range.h"
#include "vl_agent/tool_args.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::tools {

namespace pj = vl_json;

ToolResult undo_answers_tool(ToolContext& context, const pj::Value& input) {
  std::vector<vl_project::Project>& snapshots = context.answer_snapshots;
  if (snapshots.empty()) return vl::Err(std::string("there is nothing of yours to undo in this chat"));
  std::size_t n = snapshots.size();
  const pj::Value* all = input.find("all");
  // Only a literal true undoes everything; any other value falls through to `count`, where a
  // missing count means 1, 0 becomes 1 and 2.7 becomes 2.
  if (!(all && all->is_bool() && all->as_bool())) {
    auto count = optional_number(input, "count");
    if (!count) return vl::Err(std::move(count.error()));
    // Held to 1 .. the list's length before the cast, so a huge count cannot overflow it.
    const double wanted = std::floor(std::clamp(count->value_or(1), 1.0, static_cast<double>(snapshots.size())));
    n = static_cast<std::size_t>(wanted);
  }

  // Snapshots run from oldest to newest. With 5 of them and n = 2, index 3 is restored and the
  // first 3 stay. The clone must come before the resize, which destroys the restored entry.
  context.project = snapshots[snapshots.size() - n].clone();
  snapshots.resize(snapshots.size() - n);
  const double length = context.project.scenes.empty()
                            ? 0
                            : vl_engine::timeline::timeline_end(
                                  vl_engine::timeline::build_segments(context.project.scenes.front().slices));
  std::string summary = n == 1 ? "Undid your last answer" : "Undid your last " + std::to_string(n) + " answers";
  return ToolOutput::changed(pj::Object{{"undone", static_cast<long long>(n)},
                                        {"durationMs", whole_ms(length)},
                                        {"answersToUndo", static_cast<long long>(snapshots.size())}},
                             std::move(summary));
}

// Success means queued, not transcribed, and the note tells the model not to wait for the text. A
// blank language counts as none given.
ToolResult transcribe_tool(ToolContext& context, const pj::Value& input) {
  if (auto host = require_host(context); !host) return vl::Err(std::move(host.error()));
  std::optional<std::string> language;
  if (const std::optional<std::string_view> text = text_member(input, "language")) {
    const std::string_view trimmed = vl::unicode::trim(*text);
    if (!trimmed.empty()) language = std::string(trimmed);
  }
  context.editor_requests.push_back({EditorRequest::Transcribe{std::move(language)}});
  return ToolOutput::read_str(
      pj::Object{{"started", true},
                 {"note", "Transcribing runs in the background; the transcript is not available in this turn."}},
      "Started transcribing");
}

// Without a host it fails before anything is queued.
ToolResult open_export_tool(ToolContext& context, const pj::Value&) {
  if (auto host = require_host(context); !host) return vl::Err(std::move(host.error()));
  context.editor_requests.push_back({EditorRequest::OpenExport{}});
  return ToolOutput::read_str(pj::Object{{"ok", true}}, "Opened the export dialog");
}

}  // namespace vl_agent::tools
