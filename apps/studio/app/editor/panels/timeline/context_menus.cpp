/*
 * Shows the timeline's context menu and carries out the choice. The shared ContextMenu holds what
 * was clicked, where, and a serial; draw_context_menu looks the target's kind up in a table,
 * builds its entries afresh and keeps an ImGui popup in step with it. The two states can end
 * separately: a cleared target closes the popup, and a dismissed popup clears the target. Drawing
 * only reports the chosen entry, which runs after the popup has ended and closed.
 */
#include "app/editor/panels/timeline/context_menus.h"

#include "app/editor/audio_menus.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/clip_menu.h"
#include "app/editor/panels/timeline/effect_item_menu.h"
#include "app/editor/panels/timeline/lane_menus.h"
#include "app/editor/panels/timeline/layer_item_menu.h"
#include "ui/context.h"
#include "widgets/area.h"
#include "widgets/check_rows.h"
#include "widgets/theme.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace vorelle::timeline {
namespace {

using Build = editor::Menu (*)(const editor::EditorView&, const ui::MenuTarget&);

// Ties a target's kind to the function that builds its menu. The builders are plain function
// pointers, so the lambdas in the table can't capture anything.
struct MenuKind {
  std::string_view kind;
  Build build;
};

// The target's id is text, and all of it must be a decimal index: "12" gives slice 12, while
// "12a", an empty id or a number too large gives an empty menu, which closes the popup.
editor::Menu clip_target(const editor::EditorView& ed, const ui::MenuTarget& t) {
  std::size_t index = 0;
  const auto r = std::from_chars(t.id.data(), t.id.data() + t.id.size(), index);
  if (r.ec != std::errc() || r.ptr != t.id.data() + t.id.size()) return {};
  return clip_menu(ed, index, t.time_ms);
}

constexpr MenuKind kMenuKinds[] = {
    {"clip", clip_target},
    {"zoom", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return effect_item_menu(ed, EffectKind::Zoom, t.id); }},
    {"mask", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return effect_item_menu(ed, EffectKind::Mask, t.id); }},
    {"mask-lane", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return mask_lane_menu(ed, t.time_ms); }},
    {"zoom-lane", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return zoom_lane_menu(ed, t.time_ms); }},
    {"chapter-lane", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return chapter_lane_menu(ed, t.time_ms); }},
    {"chapter", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return chapter_menu(ed, t.id); }},
    {"voice-over", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return editor::voice_over_menu(ed, t.id, t.time_ms); }},
    {"music", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return editor::music_menu(ed, t.id, t.time_ms); }},
    {"audio-clip", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return editor::audio_clip_menu(ed, t.id, t.time_ms); }},
    {"audio-row", [](const editor::EditorView& ed, const ui::MenuTarget&) { return editor::audio_row_menu(ed); }},
    {"layer", [](const editor::EditorView& ed, const ui::MenuTarget& t) { return timeline::layer_item_menu(ed, t.id, t.time_ms); }},
};

constexpr const char* kPopupName = "##timeline-context-menu";

// The pointer over a menu window belongs to the menu, not to the timeline under it.
void block_below(ui::Context& ctx) {
  // Reads the current window's rectangle, so it must run between that window's begin and end. Each
  // open sub-menu is a window of its own and needs its own cover.
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  ctx.interaction().interact(ImGui::GetID("##menu-cover"), {{at.x, at.y}, {at.x + size.x, at.y + size.y}}, false);
}

// Asks about the last item drawn, so it must directly follow the entry's widget.
void hover(const editor::MenuEntry& e) {
  if (e.enabled && !e.hover.empty() && ImGui::IsItemHovered()) widgets::tooltip_text(e.hover);
}

// Draws the entries; the chosen one is returned.
const editor::MenuEntry* draw_entries(ui::Context& ctx, const std::vector<editor::MenuEntry>& entries) {
  const editor::MenuEntry* chosen = nullptr;
  for (const editor::MenuEntry& e : entries) {
    ImGui::PushID(&e);
    switch (e.kind) {
      case editor::EntryKind::Separator:
        ImGui::Separator();
        break;
      case editor::EntryKind::Hint: {
        const ui::Rgba c = widgets::theme::ACTIVE_PALETTE.read().colors[6];
        // Wraps the hint 220 px right of the cursor, so that a long text doesn't stretch the
        // auto-sized menu.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 220);
        // ImGui takes colour parts from 0 to 1, so a byte of 51 becomes 0.2. The "%s" keeps
        // percent signs in the label from being read as formats.
        ImGui::TextColored(ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), "%s", e.label.c_str());
        ImGui::PopTextWrapPos();
        break;
      }
      case editor::EntryKind::Button:
        if (widgets::menu_item(e.label.c_str(), false, e.enabled)) chosen = &e;
        hover(e);
        break;
      case editor::EntryKind::CheckBox:
        if (widgets::menu_item(e.label.c_str(), e.checked, e.enabled)) chosen = &e;
        hover(e);
        break;
      case editor::EntryKind::CheckRow:
        if (widgets::check_row(ctx, e.checked, e.label).clicked) chosen = &e;
        break;
      case editor::EntryKind::SubMenu: {
        const widgets::SubMenu sub(e.label.c_str(), e.enabled);
        if (sub.open()) {
          block_below(ctx);
          // A choice in a sub-menu travels up through the recursion to the outermost call.
          if (const editor::MenuEntry* inner = draw_entries(ctx, e.rows)) chosen = inner;
        }
        break;
      }
    }
    ImGui::PopID();
  }
  return chosen;
}

// Finds the popup by id in ImGui's stack and closes it with everything opened above it. ImGui's
// CloseCurrentPopup works only while the popup is being drawn, and this is also called outside it.
// An id that isn't open is ignored.
void close_popup(ImGuiID id) {
  const ImVector<ImGuiPopupData>& stack = ImGui::GetCurrentContext()->OpenPopupStack;
  for (int level = 0; level < stack.Size; ++level)
    if (stack[level].PopupId == id) {
      ImGui::ClosePopupToLevel(level, true);
      return;
    }
}

}  // namespace

ui::Vec2 menu_position(ui::Vec2 pointer, ui::Vec2 size, ui::Vec2 window) {
  ui::Vec2 at = pointer;
  // Flips upwards: with the pointer at 700, a height of 300 and a window of 800, the top goes to
  // 400. At pointer 200 and height 700 the flip gives -500, which is raised to 0.
  if (at.y + size.y > window.y) at.y = std::max(0.0f, std::min(at.y - size.y, window.y - size.y));
  // Sideways the menu slides instead of flipping: pointer 1200, width 260 and window 1280 give
  // 1020.
  if (at.x + size.x > window.x) at.x = std::max(0.0f, window.x - size.x);
  return at;
}

// No value and an empty menu mean different things to draw_context_menu: the first leaves the
// target alone, the second closes it.
std::optional<editor::Menu> menu_for(const editor::EditorView& ed, const ui::MenuTarget& target) {
  for (const MenuKind& k : kMenuKinds)
    if (k.kind == target.kind) return k.build(ed, target);
  return std::nullopt;
}

void draw_context_menu(ui::Context& ctx, const editor::EditorView& ed, std::uint64_t& shown_serial) {
  // The menu lies over the whole window, wherever the timeline it belongs to is scrolled.
  const ui::VisibleArea anywhere(ctx.interaction(), std::nullopt);
  ui::ContextMenu& cm = ctx.context_menu();
  // The id depends on the ImGui window current at the call, so each frame must call this from the
  // same one.
  const ImGuiID pid = ImGui::GetID(kPopupName);
  if (!cm.target()) {
    if (ImGui::IsPopupOpen(pid, ImGuiPopupFlags_None)) close_popup(pid);
    return;
  }
  const ui::MenuTarget target = *cm.target();
  std::optional<editor::Menu> menu = menu_for(ed, target);
  if (!menu) return;
  if (menu->entries.empty()) {
    cm.close();
    close_popup(pid);
    return;
  }
  // A new serial means a menu not yet shown. This is tested before the popup's open state, since a
  // popup that hasn't been opened yet would otherwise pass for one dismissed by the user.
  if (cm.serial() != shown_serial) {
    // The right-click's own press would close a menu opened in its frame.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
      // shown_serial stays as it was, so the requested next frame comes back to this branch and
      // opens the popup.
      ctx.request_repaint();
      return;
    }
    shown_serial = cm.serial();
    ImGui::OpenPopupEx(pid, ImGuiPopupFlags_None);
  } else if (!ImGui::IsPopupOpen(pid, ImGuiPopupFlags_None)) {
    cm.close();  // a click outside closed it
    return;
  }
  // The size the menu had last frame (it is measured, unseen, on the frame it first appears).
  char popup_name[24];
  // This must match the name ImGui itself gives a popup window, or the lookup finds nothing and
  // the size stays 0, which leaves the menu unshifted near the window's edges.
  ImFormatString(popup_name, sizeof popup_name, "##Popup_%08x", pid);
  ui::Vec2 size{0, 0};
  if (const ImGuiWindow* w = ImGui::FindWindowByName(popup_name)) size = {w->Size.x, w->Size.y};
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ui::Vec2 at = menu_position(cm.position(), size, {display.x, display.y});
  // Position and size limits apply to the next window begun, so both calls must stand before
  // BeginPopupEx.
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
  ImGui::SetNextWindowSizeConstraints(ImVec2(menu->min_width, 0), ImVec2(FLT_MAX, FLT_MAX));
  if (!ImGui::BeginPopupEx(pid, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove)) {
    // EndPopup may be called only when BeginPopupEx returned true, so this path returns without
    // it.
    cm.close();
    return;
  }
  block_below(ctx);
  const editor::MenuEntry* chosen = draw_entries(ctx, menu->entries);
  ImGui::EndPopup();
  if (!chosen) return;
  // Any choice closes the whole menu, the sub-menus with it.
  close_popup(pid);
  cm.close();
  // `chosen` points into the local `menu`, not into the popup, so it outlives the closing above.
  editor::choose(*chosen, ed);
  ctx.request_repaint();
}

}  // namespace vorelle::timeline
