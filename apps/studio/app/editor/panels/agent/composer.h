#pragma once
// Where the user writes to the agent: the prompt field (Enter sends, Shift+Enter breaks the
// line), the send, stop and queue buttons, and the list of requests waiting for the running
// turn to end.

#include "app/editor/panels/agent/agent_turn.h"
#include "ui/context.h"

#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::agent {

inline constexpr std::string_view kIdleHint = "Type your prompt here, e.g. cut the first 5 seconds";
inline constexpr std::string_view kWorkingHint = "The agent is working\u2026 Enter queues your next request";

// The requests waiting, "Next" first, each with its remove button.
void queue_list(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel);
// Whether the prompt field holds the keyboard (as of the frame before, while the field is drawn).
bool prompt_focused(const AgentPanel& panel);
// Takes a plain Enter from the focused prompt field before the field sees it: true to send.
bool take_enter(ui::Context& ctx, const AgentPanel& panel);
// The framed prompt field with the model menu and the send controls under it.
void composer(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, bool& send);
// Idle: the send button. Working: the stop button and, with text to queue, the queue button.
// Laid out leftwards from `right_centre`, the right end of the row at its vertical centre.
void send_controls(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, bool& send,
                   ui::Vec2 right_centre);
// A send asked for this frame: a blank prompt stays; idle, the turn starts and the queue is no
// longer held; working, the request waits at the back of the queue.
void send_prompt(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel);

}  // namespace vorelle::agent
