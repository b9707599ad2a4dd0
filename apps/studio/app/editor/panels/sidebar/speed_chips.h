#pragma once
// The General view's speed chips: the selected clip's speed, or with no clip selected the
// whole recording's (its detached audio clips moved and sped up with it). The playhead stays
// on the moment of the recording it showed.

#include "ui/context.h"

#include <optional>
#include <span>

namespace vl_project {
struct Slice;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

inline constexpr double kSpeedChips[] = {1, 1.5, 2, 3, 4, 8};

// The chip whose speed lies within 0.001 of every slice's in `slices`; none when there are no
// slices, they differ, or no chip is that close.
std::optional<std::size_t> marked_speed(std::span<const vl_project::Slice> slices);

void speed_chips(ui::Context& ctx, const editor::EditorView& view);

}  // namespace vorelle::sidebar
