#pragma once
// Small pieces every item block uses: muted labels, toolkit buttons and check boxes whose
// place the editor records (tests and overlays find controls by name), and the block's
// separator.

#include "app/editor/panels/edit_patterns.h"
#include "ui/context.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::panels {

// A label of body size in the muted text colour.
void muted_label(std::string_view text);
// A wrapped 13-point label in the danger colour.
void danger_label(std::string_view text);
// The toolkit's button and check box, recorded as "inspector <label>"; true when clicked.
bool button(const editor::EditorView& view, std::string_view label, bool enabled = true);
bool check_box(const editor::EditorView& view, std::string_view label, bool& value);
// The setting row "Mute" with its switch, the switch recorded as "inspector Mute"; true when
// the switch changed `muted`.
bool mute_row(ui::Context& ctx, const editor::EditorView& view, bool& muted);
// The audio item's row "Volume", from 0 to 2 with "Reset" to 1, recorded as "inspector Volume"
// and "inspector Volume Reset". It edits live as the gesture `control`, writing
// `write(volume)`, and playback takes the timeline again after each value written.
void volume_row(ui::Context& ctx, const editor::EditorView& view, std::string_view control, double volume,
                const std::function<SceneWrite(double volume)>& write);
// The widget kit's choice row, each option recorded as "inspector <label>".
std::optional<std::size_t> choice(ui::Context& ctx, const editor::EditorView& view, std::optional<std::size_t> selected,
                                  std::span<const std::string> labels);
// Records `rects[i]` as "inspector <labels[i]>".
void mark_options(const editor::EditorView& view, std::span<const std::string> labels,
                  const std::vector<ui::Rect>& rects);
// Records the last toolkit item as "inspector <name>".
void mark_item(const editor::EditorView& view, std::string_view name);

}  // namespace vorelle::panels
