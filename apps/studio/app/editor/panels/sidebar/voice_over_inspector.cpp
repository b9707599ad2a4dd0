/*
 * Draws the sidebar page of the selected voice-over take. Each frame it finds the take's span on
 * the timeline and copies its stored record, and the controls read that copy. Edits go the other
 * way as scene writes that carry the take's id and look the record up again when they run. A
 * selection whose span is gone is dropped before anything is drawn. The rows for a take read by a
 * voice and the enhance controls come last, both fed from the same copy.
 */
#include "app/base/shortcut_text.h"
#include "app/editor/audio_menus.h"
#include "app/editor/editor_view.h"
#include "app/editor/missing_take.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/boost_choice.h"
#include "app/editor/panels/sidebar/enhance_controls.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "app/editor/panels/sidebar/item_labels.h"
#include "app/editor/panels/sidebar/voice_over_ai_take.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/takes.h"
#include "widgets/area.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::sidebar {
namespace {

using vl_project::Scene;
using vl_project::VoiceOver;

// Looks the take up again when written, so that an edit of a take gone meanwhile writes nothing.
panels::SceneWrite on_take(const std::string& id, std::function<void(VoiceOver&)> change) {
  // The returned write owns its copy of the id and of the change, so it doesn't depend on the
  // frame that made it.
  return [id, change = std::move(change)](Scene& s) {
    if (VoiceOver* v = find_by_id(s.voice_overs, id)) change(*v);
  };
}

// Searches the spans laid out from the first scene and the session's segments, and returns a copy
// because the list dies with this call.
std::optional<vl_engine::VoiceOverSpan> span_with_id(const editor::EditorView& view, const std::string& id) {
  const auto spans = vl_engine::lanes::voice_over_spans(view.project().scenes.front(), view.session.segments);
  const auto it = std::find_if(spans.begin(), spans.end(), [&](const auto& s) { return s.id == id; });
  if (it == spans.end()) return std::nullopt;
  return *it;
}

// The take menu's buttons, one under the other; the menu is made anew each frame so that
// "Split at playhead" follows the playhead.
void take_buttons(const editor::EditorView& view, const vl_engine::VoiceOverSpan& span) {
  const std::vector<editor::MenuEntry> entries = editor::take_menu(view, span);
  for (const editor::MenuEntry& entry : entries) {
    const bool clicked = panels::button(view, entry.label, entry.enabled);
    // The hover test asks about the last item drawn, so it has to come straight after the button.
    // A disabled entry shows no tooltip here.
    if (entry.enabled && !entry.hover.empty() && ImGui::IsItemHovered()) widgets::tooltip_text(entry.hover);
    if (clicked) editor::choose(entry, view);
  }
}

}  // namespace

void voice_over_inspector(ui::Context& ctx, const editor::EditorView& view) {
  // The selection must hold a voice-over when this is called, since the result is dereferenced
  // without a test.
  const std::string id = *view.document.selection.voice_over();
  const auto span = span_with_id(view, id);
  if (!span) {
    view.document.selection.drop<editor::selected::VoiceOver>();
    return;
  }
  // The span is on the timeline, but its record may not be (a hand-edited scene): the take's
  // values then show as a new take's.
  const VoiceOver* found = find_by_id(view.project().scenes.front().voice_overs, id);
  // Working on a copy keeps the values below steady while the rows write edits; after this line
  // `found` is only tested for null.
  const VoiceOver take = found ? *found : VoiceOver{};
  ImGui::PushID("voice-over");
  widgets::section_title(ctx, "Voice-over");
  widgets::hint_label(ctx, clip_time_text(span->output_start_ms) + " \u2013 " + clip_time_text(span->output_end_ms) +
                               " on the timeline");
  if (editor::take_file_missing(view.playback, take.file_name))
    widgets::wrapped_label(13, widgets::palette().colors[widgets::theme::role::Danger],
                           editor::missing_take_text(take.file_name));

  // The row supplies the new volume, and the lambda wraps it in a write for this take.
  panels::volume_row(ctx, view, "voice-over volume", take.volume,
             [&](double volume) { return on_take(id, [volume](VoiceOver& v) { v.volume = volume; }); });

  bool muted = take.is_disabled;
  if (panels::mute_row(ctx, view, muted)) panels::discrete_edit(view, on_take(id, [muted](VoiceOver& v) { v.is_disabled = muted; }));

  std::vector<ui::Rect> boost_rects;
  const auto gain = sidebar::boost_choice(ctx, take.boost_db, &boost_rects);
  panels::mark_options(view, sidebar::boost_labels(), boost_rects);
  if (gain) {
    panels::discrete_edit(view, on_take(id, [g = *gain](VoiceOver& v) { v.boost_db = g; }));
    // Playback is handed the project again after the boost edit, so the order matters: loading
    // first would pass on the old gain.
    view.playback.load_project(view.project(), view.project_dir);
  }

  take_buttons(view, *span);
  widgets::hint_label(ctx, "Drag the take along the voice-over lane to move it, or drag its edges to trim it. Split it "
                           "(S) to cut out a part: select the piece and press " +
                               base::shortcut_text(base::modifier::None, base::kDeleteKey) +
                               ". It stays with the frame it starts on when you cut or speed up clips before it.");
  ai_take_rows(ctx, view, take);
  // Needs a stored record, because a default one has nothing behind it to edit, and leaves out
  // takes that have a Kokoro voice id.
  if (found && !vl_project::kokoro_voice_id(take)) enhance_controls(ctx, view, take, *span);
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
