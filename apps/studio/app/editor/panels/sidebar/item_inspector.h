#pragma once
// The sidebar section of the selected layer item: a title's words and style, or a picture's or
// video's placement; then what it does to the recording behind it, its animations, how long it
// shows, its pin and its removal. Every control reads the item afresh and edits through an undo
// step; the pure rules beside it are what the controls show and write.

#include "app/editor/panels/sidebar/clip_sliders.h"
#include "ui/context.h"
#include "vl_project/media.h"
#include "vl_project/tracks.h"
#include "vl_session/item_sources.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

struct ChoiceOption {
  std::string_view value, label;
};

// The option a row highlights: the first whose value equals `current` exactly, else the first.
std::size_t shown_option(std::span<const ChoiceOption> options, std::string_view current);
// The "Position" button within 0.02 of `y` (Top 0.15, Middle 0.5, Bottom 0.82), none when none is.
std::optional<std::size_t> shown_position(double y);
// "Placement" shows "pip-br" (Corner) for every corner, "center" when the key is absent.
std::string_view shown_placement(const std::optional<std::string>& placement);
// The custom rectangle of an item from its last drawn box in a `width` × `height` preview.
vl_project::Rect rect_from_box(const vl::Rect& box, std::uint32_t width, std::uint32_t height);
// A choice of "Placement": "custom" takes the last drawn box when the item has no rectangle yet.
void choose_placement(vl_project::Clip& clip, std::string_view placement, const vl_session::ItemBoxes& boxes,
                      std::uint32_t width, std::uint32_t height);
// "Align" moves the title's x with it: 0.06 left, 0.5 centre, 0.94 right.
void choose_align(vl_project::TextStyle& style, std::string_view align);
// "Shows for" is offered for titles, items without media and pictures; not for a video or
// media the list does not know.
bool shows_for_offered(const vl_project::Clip& clip, std::span<const vl_project::MediaItem> media);

// A labelled row of segmented buttons; the value of a button clicked that was not highlighted.
std::optional<std::string_view> choice_row(ui::Context& ctx, const editor::EditorView& view, std::string_view label,
                                           std::span<const ChoiceOption> options, std::string_view current);
// The slider of one number of the item `id`, live while dragged and one undo step per gesture.
void item_slider(ui::Context& ctx, const editor::EditorView& view, const std::string& id, const ClipSlider& slider);

void item_inspector(ui::Context& ctx, const editor::EditorView& view);

}  // namespace vorelle::sidebar
