/*
 * Draws the controls for the selected layer item, a title or media over the recording, and writes
 * their changes into the first scene. item_inspector looks the item up by the selection's id,
 * copies it and passes the copy to the groups of controls. Their edits do not touch that copy:
 * most go through on_item, which reads the tracks again and finds the item by id before changing
 * it. The shown_ functions map stored values to the option to highlight, and the choose_ functions
 * apply a pick together with what must change along with it.
 */
#include "app/editor/panels/sidebar/item_inspector.h"

#include "app/editor/editor_view.h"
#include "app/editor/layer_edits.h"
#include "app/editor/layer_groups.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/item_style.h"
#include "app/editor/panels/sidebar/text_animation.h"
#include "app/editor/typing_spell.h"
#include "vl_project/track_edits.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vorelle::sidebar {
namespace {

using vl_project::Clip;
using vl_project::Scene;

// In these tables the first string is the value stored in the project and the second the label
// shown. The first entry is also what shown_option falls back to.
constexpr ChoiceOption kFonts[] = {{"sans-serif", "Sans"}, {"heavy", "Bold"}, {"serif", "Serif"}, {"mono", "Mono"}};
constexpr ChoiceOption kTextColours[] = {{"#ffffff", "White"}, {"#0f0f14", "Black"}};
constexpr ChoiceOption kAccentColours[] = {
    {"#8ea2ff", "Blue"}, {"#c084fc", "Purple"}, {"#fa4a32", "Red"}, {"#ffd60a", "Yellow"}, {"#32d74b", "Green"}};
constexpr ChoiceOption kAligns[] = {{"left", "Left"}, {"center", "Center"}, {"right", "Right"}};
// "pip-br" stands for all four corners here: shown_placement maps each of them to it, and picking
// "Corner" starts at the bottom right, after which kCorners offers the others.
constexpr ChoiceOption kPlacements[] = {{"full", "Full"}, {"center", "Center"}, {"pip-br", "Corner"}, {"custom", "Free"}};
constexpr ChoiceOption kCorners[] = {
    {"pip-tl", "Top left"}, {"pip-tr", "Top right"}, {"pip-bl", "Bottom left"}, {"pip-br", "Bottom right"}};

struct PositionButton {
  std::string_view label;
  double y;
};
// Heights as fractions of the frame, written to position01.y.
constexpr PositionButton kPositions[] = {{"Top", 0.15}, {"Middle", 0.5}, {"Bottom", 0.82}};
constexpr double kPositionTolerance = 0.02;

struct AlignX {
  std::string_view align;
  double x;
};
// The x a title moves to with each alignment, as a fraction of the frame.
constexpr AlignX kAlignX[] = {{"left", 0.06}, {"center", 0.5}, {"right", 0.94}};

// Gives the first slider at or after `from` with exactly this label, or slider 0 when there is
// none. The labels passed in this file must therefore match CLIP_SLIDERS letter for letter, or a
// control would edit another value.
const ClipSlider& slider_named(std::string_view label, std::size_t from = 0) {
  for (std::size_t i = from; i < CLIP_SLIDERS.size(); ++i)
    if (CLIP_SLIDERS[i].label == label) return CLIP_SLIDERS[i];
  return CLIP_SLIDERS[0];
}

// Reads the tracks again, changes the item with `id` and stores them; a gone item is not written.
panels::SceneWrite on_item(const std::string& id, std::function<void(Clip&)> change) {
  // The closure owns the id and the change, so it does not depend on the caller's locals. `c`
  // points into `tracks`, so the change must be made before the tracks are moved into
  // write_tracks.
  return [id, change = std::move(change)](Scene& s) {
    std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(s);
    Clip* c = vl_project::tracks::find_clip(tracks, id);
    if (!c) return;
    change(*c);
    vl_project::tracks::write_tracks(s, std::move(tracks));
  };
}

// A string_view need not end in a null character, so both ends are passed.
void label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

// Membership is tested first: an item that carries both keys is offered "Ungroup", and "Group
// again" appears only when there is no current group.
void group_line(ui::Context& ctx, const editor::EditorView& view, const Clip& c) {
  if (const auto g = vl_project::tracks::group_text(c, "vlGroup")) {
    widgets::hint_label(ctx, "Part of a group: dragging it moves the whole group. Ungroup to move this part on its own.");
    const std::string key(*g);
    const bool clicked = widgets::secondary_button(ctx, "Ungroup").clicked;
    panels::mark_item(view, "Ungroup");
    if (clicked) editor::set_grouped(view, key, false);
  } else if (const auto was = vl_project::tracks::group_text(c, "vlWasGroup")) {
    widgets::hint_label(ctx, "Drag it on the preview to move it. It was part of a group.");
    const std::string key(*was);
    const bool clicked = widgets::secondary_button(ctx, "Group again").clicked;
    panels::mark_item(view, "Group again");
    if (clicked) editor::set_grouped(view, key, true);
  } else {
    widgets::hint_label(ctx, "Drag it on the preview to move it.");
  }
}

// The words and subtitle: each keystroke is written live, and the whole spell becomes one undo
// step once neither field holds the focus.
void text_fields(ui::Context& ctx, const editor::EditorView& view, const Clip& c) {
  // The fields edit copies from the start of the frame. A change in either one writes both.
  std::string words = c.text->content, subtitle = c.text->subtitle;
  label("Words");
  const ui::Response w = widgets::text_field_multiline(ctx, words, "Wrap words in * to colour them", 2);
  view.controls["inspector Words"] = w.rect;
  widgets::space(6);
  label("Subtitle");
  // One row high, yet it takes line breaks: the title draws each line of its subtitle.
  const ui::Response s = widgets::text_field_multiline(ctx, subtitle, "Optional smaller line", 1);
  view.controls["inspector Subtitle"] = s.rect;
  if (w.changed || s.changed) {
    editor::typing_keystroke(view, "layer item words");
    panels::live_write(view, on_item(c.id, [words, subtitle](Clip& x) {
                            // The item is looked up again for the write and may have no text by
                            // then.
                            if (!x.text) return;
                            x.text->content = words;
                            x.text->subtitle = subtitle;
                          }));
  }
  // Runs in each frame in which neither field has the focus, not only when it is lost. The name
  // must equal the one given to typing_keystroke, as it ties the keystrokes to the spell.
  if (!w.has_focus && !s.has_focus) editor::typing_ended(view, "layer item words");
  widgets::hint_label(ctx, "Words between * are drawn in the accent colour, like *this*.");
}

// `apply` is a plain function pointer, so only lambdas without captures fit. The picked value is
// copied into a string for the closure and handed to `apply` with the style.
void style_choice(ui::Context& ctx, const editor::EditorView& view, const std::string& id, std::string_view title,
                  std::span<const ChoiceOption> options, const std::string& current,
                  void (*apply)(vl_project::TextStyle&, std::string_view)) {
  if (const auto v = choice_row(ctx, view, title, options, current))
    edit_item_style(id, view, [value = std::string(*v), apply](vl_project::TextStyle& t) { apply(t, value); });
}

// Needs c.text to be set. `t` refers to the caller's copy, so the rows below still show the
// frame's starting values after text_fields has written.
void text_controls(ui::Context& ctx, const editor::EditorView& view, const Clip& c) {
  const vl_project::TextStyle& t = *c.text;
  text_fields(ctx, view, c);
  style_choice(ctx, view, c.id, "Font", kFonts, t.font, [](vl_project::TextStyle& s, std::string_view v) { s.font = v; });
  item_slider(ctx, view, c.id, slider_named("Size"));
  style_choice(ctx, view, c.id, "Text colour", kTextColours, t.color,
               [](vl_project::TextStyle& s, std::string_view v) { s.color = v; });
  style_choice(ctx, view, c.id, "Accent colour", kAccentColours, t.accent_color,
               [](vl_project::TextStyle& s, std::string_view v) { s.accent_color = v; });
  style_choice(ctx, view, c.id, "Align", kAligns, t.align, choose_align);

  widgets::section_title(ctx, "Position");
  std::vector<std::string> labels;
  for (const auto& p : kPositions) labels.emplace_back(p.label);
  // A title that is near none of the three heights has no button lit. A pick changes only y and
  // leaves the x set by the alignment.
  if (const auto pick = panels::choice(ctx, view, shown_position(t.position01.y), labels))
    edit_item_style(c.id, view, [y = kPositions[*pick].y](vl_project::TextStyle& s) { s.position01.y = y; });

  bool shadow = t.shadow;
  if (widgets::setting_row(ctx, "Shadow", "A soft shadow under the letters, for busy footage.", shadow))
    edit_item_style(c.id, view, [shadow](vl_project::TextStyle& s) { s.shadow = shadow; });
  panels::mark_item(view, "Shadow");
}

void media_controls(ui::Context& ctx, const editor::EditorView& view, const Clip& c) {
  if (const auto v = choice_row(ctx, view, "Placement", kPlacements, shown_placement(c.placement))) {
    // The closure takes copies of the boxes and the preview's size, which choose_placement needs
    // when "Free" is picked.
    panels::discrete_edit(view, on_item(c.id, [v = std::string(*v), boxes = view.layer_boxes, w = view.preview_width,
                                                h = view.preview_height](Clip& x) { choose_placement(x, v, boxes, w, h); }));
  }
  // The stored placement and not the collapsed one, as the Corner row must tell the four corners
  // apart. No placement counts as "center", the same as in shown_placement.
  const std::string placement = c.placement.value_or("center");
  if (placement.starts_with("pip-"))
    if (const auto v = choice_row(ctx, view, "Corner", kCorners, placement))
      panels::discrete_edit(view, on_item(c.id, [v = std::string(*v)](Clip& x) { x.placement = v; }));
  // An item that fills the frame gets no controls for its corners and shadow.
  if (placement != "full") {
    item_slider(ctx, view, c.id, slider_named("Rounded corners"));
    item_slider(ctx, view, c.id, slider_named("Shadow"));
  }
}

void animation_choice(ui::Context& ctx, const editor::EditorView& view, const Clip& c, bool entrance) {
  widgets::section_title(ctx, entrance ? "Comes in with" : "Leaves with");
  // The suffix keeps the entrance and exit choices of one item apart.
  const std::string id = c.id + (entrance ? "-in" : "-out");
  const auto& current = entrance ? c.anim_in : c.anim_out;
  if (const AnimationEdit edit = text_animation_choice(ctx, id, current, c.text.has_value()))
    panels::discrete_edit(view, on_item(c.id, [anim = *edit, entrance](Clip& x) {
                               (entrance ? x.anim_in : x.anim_out) = anim;
                             }));
  panels::mark_item(view, entrance ? "Comes in with" : "Leaves with");
}

void pin_row(ui::Context& ctx, const editor::EditorView& view, const Clip& c) {
  // An item is pinned when it has a link. The switch flips this local, and the closure carries the
  // new state with a copy of the session's segments to set_pinned.
  bool pinned = c.link.has_value();
  if (widgets::setting_row(ctx, "Pinned to the recording", "Moves with its moment when earlier footage is cut.", pinned))
    panels::discrete_edit(view, on_item(c.id, [pinned, segments = view.session.segments](Clip& x) {
                               editor::set_pinned(x, segments, pinned);
                             }));
  panels::mark_item(view, "Pinned to the recording");
}

}  // namespace

// An unknown value shows as the first option, while the stored value stays as it is until
// something is picked.
std::size_t shown_option(std::span<const ChoiceOption> options, std::string_view current) {
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].value == current) return i;
  return 0;
}

std::optional<std::size_t> shown_position(double y) {
  for (std::size_t i = 0; i < std::size(kPositions); ++i)
    if (std::abs(kPositions[i].y - y) <= kPositionTolerance) return i;
  return std::nullopt;
}

// "pip-tl" gives "pip-br", the value of the "Corner" option. The last return is a view into
// `placement`, so the string must outlive the result.
std::string_view shown_placement(const std::optional<std::string>& placement) {
  if (!placement) return "center";
  if (placement->starts_with("pip-")) return "pip-br";
  return *placement;
}

// Turns pixels of the preview into fractions of it: in a preview 1920 wide, x = 480 and width =
// 960 become 0.25 and 0.5. A size of 0 counts as 1 to avoid dividing by zero.
vl_project::Rect rect_from_box(const vl::Rect& box, std::uint32_t width, std::uint32_t height) {
  const double w = std::max<double>(width, 1), h = std::max<double>(height, 1);
  return {box.x / w, box.y / h, box.width / w, box.height / h};
}

// The first switch to "custom" takes the item's box on the preview as its rectangle, so it starts
// where it was. A rectangle from an earlier time is kept, so going to another placement and back
// restores it. Without a box for the item, the placement is set and the rectangle stays empty.
void choose_placement(Clip& clip, std::string_view placement, const vl_session::ItemBoxes& boxes, std::uint32_t width,
                      std::uint32_t height) {
  clip.placement = std::string(placement);
  if (placement != "custom" || clip.rect01) return;
  if (const auto it = boxes.find(clip.id); it != boxes.end()) clip.rect01 = rect_from_box(it->second, width, height);
}

// Also moves the title to the x that belongs to the alignment: "right" sets 0.94. A value not in
// kAlignX is stored but leaves x alone.
void choose_align(vl_project::TextStyle& style, std::string_view align) {
  style.align = std::string(align);
  for (const AlignX& a : kAlignX)
    if (a.align == align) style.position01.x = a.x;
}

// Titles and items without media are always offered the slider. An item with media gets it only
// when that media is in the list and is an image, so a missing entry gives false.
bool shows_for_offered(const Clip& clip, std::span<const vl_project::MediaItem> media) {
  if (clip.text || !clip.media) return true;
  const auto it = std::find_if(media.begin(), media.end(), [&](const auto& m) { return m.id == *clip.media; });
  return it != media.end() && it->kind == vl_project::MediaKind::Image;
}

// Gives the picked option's stored value, not its label, or nothing in a frame without a pick. The
// result is a view into `options`.
std::optional<std::string_view> choice_row(ui::Context& ctx, const editor::EditorView& view, std::string_view title,
                                           std::span<const ChoiceOption> options, std::string_view current) {
  widgets::section_title(ctx, title);
  std::vector<std::string> labels;
  for (const auto& o : options) labels.emplace_back(o.label);
  // Options are told apart by row, so two rows may use the same labels.
  ImGui::PushID(title.data(), title.data() + title.size());
  const auto pick = panels::choice(ctx, view, shown_option(options, current), labels);
  ImGui::PopID();
  if (!pick) return std::nullopt;
  return options[*pick].value;
}

// Reads the tracks again instead of taking the caller's copy, so it shows edits made earlier in
// the same frame. For an item that has gone it shows the reset value, and on_item then writes
// nothing.
void item_slider(ui::Context& ctx, const editor::EditorView& view, const std::string& id, const ClipSlider& slider) {
  const std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(view.project().scenes.front());
  const Clip* c = vl_project::tracks::find_clip(tracks, id);
  double value = c ? slider.get(*c) : slider.reset;
  const std::string name(slider.label);
  ImGui::PushID(name.c_str());
  const auto r = widgets::field_with_label(ctx, slider.label, value, slider.min, slider.max, slider.reset, slider.suffix);
  ImGui::PopID();
  view.controls["inspector " + name] = r.slider.rect;
  view.controls["inspector " + name + " Reset"] = r.reset_rect;
  // Built after field_with_label, because the closure copies `value` and must get what the field
  // left in it.
  const auto write = on_item(id, [set = slider.set, value](Clip& x) { set(x, value); });
  if (panels::edit_gesture(view, "layer " + name, r, write)) view.playback.sync_timeline(view.session);
}

void item_inspector(ui::Context& ctx, const editor::EditorView& view) {
  if (!view.document.selection.layer_item() || view.project().scenes.empty()) return;
  const Scene& scene = view.project().scenes.front();
  const std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  const Clip* found = vl_project::tracks::find_clip(tracks, *view.document.selection.layer_item());
  // The item can vanish while it is selected; dropping the selection here stops the lookup from
  // being repeated each frame.
  if (!found) {
    view.document.selection.drop<editor::selected::LayerItem>();
    return;
  }
  // The controls below read this copy, so a change made by one reaches the others in the next
  // frame; item_slider is the exception.
  const Clip c = *found;
  ImGui::PushID("layer item");
  widgets::section_title(ctx, c.text ? "Title" : "Over the recording");
  group_line(ctx, view, c);
  if (c.text) text_controls(ctx, view, c);
  else media_controls(ctx, view, c);

  widgets::section_title(ctx, "Behind it");
  widgets::hint_label(ctx, "Blur and darken the recording while this shows, like a camera focusing on it.");
  item_slider(ctx, view, c.id, slider_named("Blur the recording"));
  item_slider(ctx, view, c.id, slider_named("Darken the recording"));

  animation_choice(ctx, view, c, true);
  animation_choice(ctx, view, c, false);
  // The length is offered only when the item had an entrance or an exit as the frame began.
  if (c.anim_in || c.anim_out) item_slider(ctx, view, c.id, slider_named("Animation length"));
  if (shows_for_offered(c, vl_project::tracks::read_media(scene))) item_slider(ctx, view, c.id, slider_named("Shows for"));

  pin_row(ctx, view, c);
  widgets::space(8);
  // Deleting comes last, when nothing else in the block is still to be drawn for the item. The
  // click is kept until mark_item has run.
  const bool remove = widgets::secondary_button(ctx, "Delete").clicked;
  panels::mark_item(view, "Delete");
  if (remove) editor::delete_layer_item(view, c.id);
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
