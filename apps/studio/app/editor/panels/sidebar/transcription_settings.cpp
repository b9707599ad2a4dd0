#include "app/editor/panels/sidebar/transcription_settings.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/jobs/start_job.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <imgui.h>

#include <array>
#include <string>

namespace vorelle::sidebar {
namespace {

using vl_transcribe::WhisperModel;

// In the order of the choice row; the sizes are those of the model files.
constexpr std::array kWhisperModels = {WhisperModel::Base, WhisperModel::Small};
const std::string kWhisperModelLabels[] = {"Base (142 MB)", "Small (466 MB)"};

}  // namespace

void transcription_settings(ui::Context& ctx, const editor::EditorView& view, jobs::TranscribeJob& job) {
  // A running job already took its model and language; changing them now would mislead.
  ImGui::BeginDisabled(job.running());
  widgets::section_title(ctx, "AI model");
  std::optional<std::size_t> shown;
  for (std::size_t i = 0; i < kWhisperModels.size(); ++i)
    if (kWhisperModels[i] == job.model) shown = i;
  if (const auto picked = panels::choice(ctx, view, shown, kWhisperModelLabels)) job.model = kWhisperModels[*picked];
  widgets::section_title(ctx, "Language");
  const ui::Response field = widgets::text_field(ctx, job.language, "Detect automatically (or en, de, fr …)");
  view.controls["inspector Language"] = field.rect;
  ImGui::EndDisabled();
}

}  // namespace vorelle::sidebar
