#pragma once
// The voice chooser of the narration panel and of a narration take's inspector: two sides,
// the stock voices "On this computer" and the backend's voices "ElevenLabs" for the script's
// language, each grouped "Male" and "Female", the current voice highlighted. It answers the
// voice picked this frame and never writes the project. The side the user looked at without
// picking is remembered per caller while the current voice stays the same.

#include "ui/context.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::panels {

struct VoiceListCall {
  std::string_view id_source;  // keeps the side memory of callers apart ("panel")
  std::string_view current;
  bool switch_on_side_change = false;  // a side change answers that side's first voice at once
  bool show_recorded = false;          // the user's recorded voices under "Yours" on this computer
  std::optional<std::string> language;  // none: English
};
std::optional<std::string> voice_list(ui::Context& ctx, const editor::EditorView& view, const VoiceListCall& call);

// The whole backend catalogue under "Male" and "Female" (a group without voices keeps its
// heading), then "Yours" with the studio voice when there is one: the re-voice choice of a
// recorded take. The id picked this frame.
std::optional<std::string> catalogue_voice_groups(ui::Context& ctx, const editor::EditorView& view,
                                                  std::string_view current);

// The first backend voice of the language, else the catalogue's first voice.
std::string first_online_voice(const std::optional<std::string>& language);

// The group "Yours" with one chip, the user's own voice; its id when clicked while another
// voice is current (compared byte for byte).
struct OwnVoice {
  std::string id, label;
};
std::optional<std::string> yours_heading(ui::Context& ctx, const OwnVoice& own, std::string_view current);

}  // namespace vorelle::panels
