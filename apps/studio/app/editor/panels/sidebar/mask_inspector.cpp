/*
 * Draws the controls of the selected mask and turns what the user does into scene edits. An edit
 * of the mask's fields is a closure from on_mask that looks the mask up by id in the scene it is
 * given, so it does not depend on a pointer kept from drawing. Buttons and the check box make
 * discrete edits, while the strength slider goes through edit_gesture.
 */
#include "app/editor/blur_mask.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "widgets/rows.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

using vl_project::Mask;
using vl_project::Scene;

// The order matters: mask_inspector highlights index 1 for a highlight mask and reads a pick of 1
// as one.
const std::string kKinds[] = {"Blur", "Highlight"};

// An id no longer among the scene's masks makes the edit do nothing.
panels::SceneWrite on_mask(const std::string& id, std::function<void(Mask&)> change) {
  return [id, change = std::move(change)](Scene& s) {
    if (Mask* m = find_by_id(s.masks, id)) change(*m);
  };
}

// What each kind of mask shows about its strength.
struct Strength {
  const char* hint;
  const char* label;
  double min, max, reset;
  // A pointer to member lets one slider function serve both kinds; blur and dimming are separate
  // fields, so switching the kind keeps the other's value.
  double Mask::*field;
};
constexpr Strength kBlurStrength{"The areas are blurred, for passwords, emails and other private details.",
                                 "Blur amount", 4.0, 100.0, 32.0, &Mask::blur};
constexpr Strength kHighlightStrength{"Everything outside the areas is dimmed.", "Dim surroundings", 0.0, 1.0, 0.5,
                                      &Mask::highlight_mask_opacity};

// The kind's hint and strength slider, live, with the playback following it.
void strength_field(ui::Context& ctx, const editor::EditorView& view, const Mask& copy, const Strength& k) {
  widgets::hint_label(ctx, k.hint);
  double value = copy.*k.field;
  const auto r = widgets::field_with_label(ctx, k.label, value, k.min, k.max, k.reset, "");
  view.controls[std::string("inspector ") + k.label] = r.slider.rect;
  view.controls[std::string("inspector ") + k.label + " Reset"] = r.reset_rect;
  // Built after the slider has run, so that it captures the value as the slider left it.
  const auto write = on_mask(copy.id, [value, field = k.field](Mask& m) { m.*field = value; });
  if (panels::edit_gesture(view, std::string("mask ") + k.label, r, write)) view.playback.sync_timeline(view.session);
}

}  // namespace

void mask_areas_row(const std::vector<vl_project::Rect>& bounds, const editor::EditorView& view, const std::string& id) {
  ImGui::AlignTextToFramePadding();
  panels::muted_label(bounds.size() == 1 ? std::string("1 area") : std::to_string(bounds.size()) + " areas");
  ImGui::SameLine();
  if (panels::button(view, "Add area")) {
    // The rectangle is worked out from the frame at the playhead before the edit, which then just
    // appends it.
    const auto [w, h] = view.session.frame_size_at(view.playhead);
    const vl_project::Rect area = editor::centred_mask_area(w, h);
    panels::discrete_edit(view, on_mask(id, [area](Mask& m) { m.bounds.push_back(area); }));
  }
  if (bounds.size() < 2) return;
  ImGui::SameLine();
  if (panels::button(view, "Remove last"))
    panels::discrete_edit(view, on_mask(id, [](Mask& m) {
                    // The count is tested again on the mask being edited, so the button cannot
                    // take its last area.
                    if (m.bounds.size() >= 2) m.bounds.pop_back();
                  }));
}

// The project must have at least one scene, as the first is read unconditionally. The return
// without a selected mask comes before PushID, which keeps it paired with PopID.
void mask_inspector(ui::Context& ctx, const editor::EditorView& view) {
  const auto found = selected_copy<editor::selected::Mask>(view.document.selection, &view.project().scenes.front().masks);
  if (!found) return;
  const Mask& m = *found;
  const std::string id = m.id;
  // A type other than "highlight" is shown as Blur; picking Blur stores "sensitive-data".
  const bool highlight = m.type == "highlight";
  ImGui::PushID("mask");
  widgets::section_title(ctx, "Mask");
  widgets::hint_label(ctx, "Drag the frame on the preview to move or resize it.");
  if (auto pick = panels::choice(ctx, view, highlight ? 1 : 0, kKinds)) {
    const char* type = *pick == 1 ? "highlight" : "sensitive-data";
    panels::discrete_edit(view, on_mask(id, [type](Mask& x) { x.type = type; }));
  }
  strength_field(ctx, view, m, highlight ? kHighlightStrength : kBlurStrength);
  mask_areas_row(m.bounds, view, id);
  bool disabled = m.is_disabled;
  if (panels::check_box(view, "Disabled", disabled))
    panels::discrete_edit(view, on_mask(id, [disabled](Mask& x) { x.is_disabled = disabled; }));
  if (panels::button(view, "Remove mask")) view.actions.delete_selection();
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
