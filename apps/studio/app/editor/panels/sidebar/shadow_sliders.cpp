// The body of "Advanced shadow settings": the distance, angle and blur of the screen's shadow.

#include "app/editor/panels/sidebar/background_pieces.h"

namespace vorelle::sidebar {
namespace {

// Each row's getter and setter must name the same field, or the slider would show one value and
// change another. The ranges differ by row: distance runs to 100, angle to 180 degrees and blur to
// 30, with reset values 25, 45 and 20.
const Control kShadowRows[] = {
    {.row = Row::Slider, .label = "Shadow Distance", .min = 0, .max = 100, .reset = 25,
     .number = [](const Config& c) { return c.styles.shadow.distance; },
     .set_number = [](Config& c, double v) { c.styles.shadow.distance = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Shadow Angle", .min = 0, .max = 180, .reset = 45, .suffix = "\u00B0",
     .number = [](const Config& c) { return c.styles.shadow.angle; },
     .set_number = [](Config& c, double v) { c.styles.shadow.angle = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Shadow Blur", .min = 0, .max = 30, .reset = 20,
     .number = [](const Config& c) { return c.styles.shadow.blur; },
     .set_number = [](Config& c, double v) { c.styles.shadow.blur = v; }, .pattern = Pattern::Live},
};

}  // namespace

// The table is static, so the span stays valid after the call.
std::span<const Control> shadow_rows() { return kShadowRows; }

void shadow_sliders(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kShadowRows); }

}  // namespace vorelle::sidebar
