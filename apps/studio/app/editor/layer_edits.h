#pragma once
// The layers panel's edits that the editor's actions call: title cards and the items placed
// over the recording. Each is one undo step ending in the refresh; a project without scenes has
// nowhere to keep them, and they do nothing there.

#include "vl_project/media.h"
#include "vl_project/tracks.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::editor {

inline constexpr std::string_view kTitlePlaceholder = "Your *title* here";

// A card of 3000 ms at the slice index with its title; the playhead goes 1200 ms into it and
// the title is selected.
void add_title_card(const EditorView& e, std::size_t index);
// The card at the index with the titles inside it; nothing when the index is not a card.
void remove_title_card(const EditorView& e, std::size_t index);
// The item on the first overlay track where it fits, with its media unless one of that id is
// there; selects it. No status.
void add_layer_item(const EditorView& e, vl_project::Clip clip, std::optional<vl_project::MediaItem> media);
// Status "Removed", even for an id no track holds.
void delete_layer_item(const EditorView& e, const std::string& id);

}  // namespace vorelle::editor
