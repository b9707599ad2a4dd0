#pragma once
// The user's own voices as chips, and the question that confirms deleting one of them. The
// voice awaiting confirmation is kept as its id in the widget memory under one fixed key that
// the My voice panel and the voice list share, so a delete box clicked in either asks the same
// question.

#include "ui/context.h"
#include "vl_services/my_voice.h"
#include "widgets/rows.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorelle::panels {

// The chips of the voices' names with delete boxes, then "Add a voice", inert while `busy` or
// `blocked`.
widgets::ChipPick my_voice_chips(ui::Context& ctx, std::span<const std::string> names,
                                 std::optional<std::size_t> current, float text_width, bool busy, bool blocked);

// The voice whose deletion awaits confirmation, and asking for one (replacing any earlier).
std::optional<std::string> voice_delete_pending(ui::Context& ctx);
void ask_voice_delete(ui::Context& ctx, std::string_view voice_id);

// While a deletion is pending for a voice of `voices`: "Cancel", "Delete" and the question, and
// true. An answer forgets the pending id; a failed deletion leaves its text in `message`, which
// the caller shows until its next action replaces it (a success clears it). False, drawing
// nothing, when no listed voice is pending (an unknown pending id stays stored).
bool confirm_voice_delete(ui::Context& ctx, std::span<const vl_services::my_voice::MyVoice> voices,
                          std::optional<std::string>& message);

}  // namespace vorelle::panels
