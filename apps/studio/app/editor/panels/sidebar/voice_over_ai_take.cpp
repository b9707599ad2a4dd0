#include "app/editor/panels/sidebar/voice_over_ai_take.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/narration_settings.h"
#include "app/editor/panels/note_field.h"
#include "app/editor/panels/sidebar/narration_section.h"
#include "app/editor/panels/status_rows.h"
#include "app/editor/panels/voice_list.h"
#include "app/jobs/narration_panel.h"
#include "vl_core/unicode.h"
#include "vl_project/takes.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <utility>

namespace vorelle::sidebar {
namespace {

// What the page asks the narration slot to read this frame.
struct AskedReading {
  std::string voice, text;
};

// The primary button "Read again"; an inert one explains itself, which the toolkit's hover
// over a disabled item would not.
bool read_again_button(ui::Context& ctx, const editor::EditorView& view, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = widgets::primary_button(ctx, "Read again");
  const bool hovered_inert = !enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  ImGui::EndDisabled();
  view.controls["inspector Read again"] = r.rect;
  if (enabled) widgets::hover_text(r, "Replace this take with the new script, in the same place");
  else if (hovered_inert) widgets::tooltip_text("Change the script to read it again");
  return enabled && r.clicked;
}

}  // namespace

std::string stored_script(const vl_project::VoiceOver& take) {
  const vl_json::Value* text = take.source.find("text");
  return text && text->is_string() ? std::string(text->as_string()) : std::string();
}

bool can_read_again(bool narration_running, std::string_view edited, std::string_view stored) {
  const std::string_view wanted = vl::unicode::trim(edited);
  return !narration_running && !wanted.empty() && wanted != vl::unicode::trim(stored);
}

vl_services::narration::NarrationRequest read_again_request(const vl_project::VoiceOver& take, std::string voice,
                                                            std::string text, const vl_project::AudioConfig& audio) {
  const panels::NarrationSettings s = panels::narration_settings(audio);
  return {std::move(text), std::move(voice), s.language, take.id, s.speed, take.source_start_ms};
}

void ai_take_rows(ui::Context& ctx, const editor::EditorView& view, const vl_project::VoiceOver& take) {
  // Every take shown claims the buffer, a recorded one too: back on a read take, its stored
  // script shows again.
  TakeScriptBuffer& buffer = view.panel_memory.get<TakeScriptBuffer>();
  const std::string script = stored_script(take);
  if (buffer.take_id != take.id) buffer = {take.id, script};
  const std::optional<std::string> voice_id = vl_project::kokoro_voice_id(take);
  if (!voice_id) return;
  jobs::narration::NarrationState& narration = view.panel_memory.get<jobs::narration::NarrationState>();
  const vl_project::AudioConfig& audio = view.project().config.audio;
  const bool idle = !narration.running();
  std::optional<AskedReading> asked;

  widgets::space(8);
  widgets::section_title(ctx, "AI voice");
  ImGui::BeginDisabled(!idle);
  const std::optional<std::string> picked =
      panels::voice_list(ctx, view, {"inspector", *voice_id, false, true, vl_project::narration_language(audio)});
  ImGui::EndDisabled();
  if (idle && picked && *picked != *voice_id) asked = AskedReading{*picked, script};

  widgets::section_title(ctx, "Script");
  // Under the take's own id, so that a field still being edited never writes into the buffer
  // of the next take shown.
  ImGui::PushID(take.id.c_str());
  const ui::Response field = panels::note_frame(ctx, buffer.text, "What the voice says");
  ImGui::PopID();
  view.controls["inspector Script"] = field.rect;

  if (read_again_button(ctx, view, can_read_again(!idle, buffer.text, script)) && !asked)
    asked = AskedReading{*voice_id, buffer.text};
  if (asked)
    jobs::narration::start_reading(narration, view.project_dir,
                         {read_again_request(take, std::move(asked->voice), std::move(asked->text), audio)});

  // The narration section leaves the job's row to this page exactly while the job reads this
  // take again past the model download.
  if (narration.running() && sidebar::progress_place(narration, take.id) == sidebar::ProgressPlace::None)
    panels::narration_status_row(ctx, panels::narration_status(narration));
}

}  // namespace vorelle::sidebar
