#pragma once
// A recorded take's part of the voice-over inspector: cleaning it up or re-voicing it through
// the backend (the choice, the start button, the running job with its Cancel, the last
// failure) and, for a take already enhanced, the way back to the take as recorded.

#include "ui/context.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/scene.h"

#include <optional>
#include <string>

namespace vorelle::ui {
class WidgetMemory;
}
namespace vorelle::editor {
struct EditorView;
}
namespace vorelle::jobs {
struct EnhanceJob;
}

namespace vorelle::sidebar {

struct EnhanceChoice {
  bool revoice = false;
  std::string voice;  // the voice a re-voicing uses; kept while Clean up is chosen
  friend bool operator==(const EnhanceChoice&, const EnhanceChoice&) = default;
};
// The choice kept for the take, or, before one was kept, what the take's mark suggests:
// Re-voice with the voice it was re-voiced with when that voice is known, else Clean up with
// the catalogue's first voice.
EnhanceChoice enhance_choice(const ui::WidgetMemory& memory, const vl_project::VoiceOver& take);

// What the start button shows for `choice` this frame.
struct EnhanceButton {
  std::string label;
  bool same = false;  // the take already sounds like the choice
  bool enabled = false;
  std::string hover;
};
EnhanceButton enhance_button(const editor::EditorView& view, const vl_project::VoiceOver& take,
                             const vl_engine::VoiceOverSpan& span, const EnhanceChoice& choice);

// The running job's line: what it does, with the voice it re-voices with.
std::string enhance_running_text(const jobs::EnhanceJob& job);

// Starts the job on the take with `id`, from the file it was recorded as; false, and nothing
// changed, while a job runs or when no take has the id.
bool start_enhance(const editor::EditorView& view, const std::string& id, const std::optional<std::string>& voice);

void enhance_controls(ui::Context& ctx, const editor::EditorView& view, const vl_project::VoiceOver& take,
                      const vl_engine::VoiceOverSpan& span);

}  // namespace vorelle::sidebar
