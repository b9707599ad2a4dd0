#include "app/editor/panels/sidebar/inspector.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/audio_section.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "app/editor/panels/sidebar/item_inspector.h"
#include "app/editor/panels/sidebar/narration_section.h"
#include "app/editor/panels/sidebar/views.h"
#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

using editor::EditorView;
using editor::SidebarSection;

// The clip block: a title card's section, then the transition while the clip stays selected
// (the card's edits keep the selection). An index past the slices draws nothing.
void clip_block(ui::Context& ctx, const EditorView& view) {
  const std::size_t index = *view.document.selection.clip();
  if (index >= view.project().scenes.front().slices.size()) return;
  title_card_inspector(ctx, view, index);
  if (view.document.selection.clip()) transition_inspector(ctx, view, index);
}

// The item blocks in their fixed order. A block whose slot is set when it is reached ends
// with space and a separator, also when its item was not found (the block then clears the
// slot). A selected music clip has no block.
struct ItemBlock {
  bool (*selected)(const EditorView&);
  void (*draw)(ui::Context&, const EditorView&);
};
constexpr ItemBlock kItemBlocks[] = {
    {[](const EditorView& e) { return e.document.selection.holds<editor::selected::Zoom>(); }, zoom_inspector},
    {[](const EditorView& e) { return e.document.selection.holds<editor::selected::Mask>(); }, mask_inspector},
    {[](const EditorView& e) { return e.document.selection.holds<editor::selected::LayerItem>(); }, sidebar::item_inspector},
    {[](const EditorView& e) { return e.document.selection.holds<editor::selected::Clip>(); }, clip_block},
    {[](const EditorView& e) { return e.document.selection.holds<editor::selected::AudioClip>(); }, audio_clip_inspector},
    {[](const EditorView& e) { return e.document.selection.holds<editor::selected::VoiceOver>(); }, voice_over_inspector},
};

void block_end() {
  widgets::space(12);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
}

// The views' contents, by view. The Captions view comes with the panel that owns it and is
// empty until then. The Agent view never reaches
// the inspector.
using ViewContent = void (*)(ui::Context&, const EditorView&);
constexpr ViewContent kViewContents[static_cast<std::size_t>(SidebarSection::Count)] = {
    sidebar::general_section, sidebar::cursor_section, sidebar::camera_layout_section, sidebar::camera_style_section,
    sidebar::captions_section, sidebar::audio_section,
    sidebar::narration_section,
    sidebar::shortcuts_section, sidebar::animations_section, nullptr, sidebar::device_frame_section,
    sidebar::chapters_section,
};

}  // namespace

void inspector(ui::Context& ctx, const EditorView& view, SidebarSection section) {
  widgets::space(8);
  // A hand-written project may have no scene: the items then have nowhere to live.
  if (!view.project().scenes.empty()) {
    for (const ItemBlock& block : kItemBlocks) {
      if (!block.selected(view)) continue;
      if (block.draw) block.draw(ctx, view);
      block_end();
    }
  }
  const auto v = static_cast<std::size_t>(section);
  if (v < std::size(kViewContents) && kViewContents[v]) kViewContents[v](ctx, view);
  widgets::space(24);
  panels::settle_gestures(view);
}

}  // namespace vorelle::sidebar
