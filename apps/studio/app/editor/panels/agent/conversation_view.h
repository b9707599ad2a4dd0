#pragma once
// The chat inside its scroll area: the hint and the suggested requests while it is empty, else
// every item as its kind is drawn, and the working indicator while a turn runs. Items out of
// view keep the height they were last drawn at and are not laid out.

#include "app/editor/panels/agent/agent_turn.h"
#include "ui/context.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::agent {

// What the empty chat says, the undo key named as the editor names its keys.
std::string empty_chat_hint();
inline constexpr std::array<std::string_view, 5> kSuggestions{
    "Auto edit: tighten the whole video",
    "Remove the long pauses and filler words",
    "Speed up the parts where nothing happens to 2\u00D7",
    "Find a calm Unsplash photo of mountains for the background",
    "Use a dark gradient background with more padding",
};

// A clicked suggestion is stored in `suggestion`.
void conversation_view(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel,
                       std::optional<std::string>& suggestion);

}  // namespace vorelle::agent
