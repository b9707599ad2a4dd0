// The tool bar floating over the preview's left edge: one 48 px slot per tool as the area's
// height allows, a "More tools" menu for the rest, and a one-time growth of a short window.
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "ui/popup_menu.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace vorelle::screen {
namespace {

using widgets::Icon;
namespace role = widgets::theme::role;
// Lays the bar out afresh on each call from the height it is given: tool_slots turns height into a
// slot count, the first entries of kToolBarOrder get buttons, and the others become rows of the
// last slot's menu. Buttons and menu rows only record a click in one shared `chosen`, which
// tool_bar hands to apply_tool after everything is drawn. A separate frame counter in the editor
// lets the window be enlarged at most once, when the full bar does not fit.
constexpr float kSlot = 48, kBarWidth = 56, kFullHeight = 6 * kSlot + 20;

struct ToolInfo {
  editor::ToolKind kind;
  std::string_view label, hover;
  Icon icon;
};
// info() uses a kind's numeric value as the row index, so the rows must stand in the order of the
// ToolKind values. Display order is set by the two arrays below.
constexpr std::array<ToolInfo, 7> kTools{{
    {editor::ToolKind::TitleCard, "Title card", "A blank clip with a title, before the clip at the playhead", Icon::TitleCard},
    {editor::ToolKind::AutomaticZooms, "Automatic zooms", "Automatic zooms from clicks", Icon::Sparkle},
    {editor::ToolKind::BlurMask, "Blur mask", "Add blur mask at playhead (M)", Icon::BlurMask},
    {editor::ToolKind::TitleOverVideo, "Title over the video", "A title over the video at the playhead (T)", Icon::Text},
    {editor::ToolKind::ImageOrVideo, "Image or video", "Add image or video over the recording (I)", Icon::Image},
    {editor::ToolKind::Transition, "Transition", "Add transition at the nearest cut", Icon::Transition},
    {editor::ToolKind::VoiceOver, "Voice-over", "Voice-over (R)", Icon::Microphone},
}};
// When height runs short the entries at the end go into the menu first. TitleCard is absent
// because it is reached through the Text button's menu. The count of six is also written out in
// kFullHeight and in tool_bar, so a new entry means changing those too.
constexpr std::array<editor::ToolKind, 6> kToolBarOrder{editor::ToolKind::TitleOverVideo, editor::ToolKind::ImageOrVideo, editor::ToolKind::Transition,
                                                editor::ToolKind::BlurMask,       editor::ToolKind::AutomaticZooms, editor::ToolKind::VoiceOver};
constexpr std::array<editor::ToolKind, 2> kTextMenuOrder{editor::ToolKind::TitleOverVideo, editor::ToolKind::TitleCard};

const ToolInfo& info(editor::ToolKind k) { return kTools[static_cast<std::size_t>(k)]; }

// The voice-over text follows the running take, so button and menu row both say that a click now
// stops it.
std::string_view hover_of(const EditorPanels& panels, editor::ToolKind k) {
  if (k == editor::ToolKind::VoiceOver && panels.voice_over_take) return "Stop voice-over (Space)";
  return info(k).hover;
}

// A menu row: icon and label, with the tool's hover text.
void menu_row(ui::Context& ctx, editor::Editor& ed, const EditorPanels& panels, editor::ToolKind k, std::optional<editor::ToolKind>& chosen) {
  const ui::Response r = widgets::dropdown_button(ctx, info(k).icon, info(k).label, false);
  widgets::hover_text(r, hover_of(panels, k));
  mark(ed, "menu " + std::string(info(k).label), r.rect);
  if (r.clicked) {
    chosen = k;
    ui::close_menu();
  }
}

// bar_frames counts the calls up to 7 and then stays there. Only the call that finds it at 6, the
// seventh, compares heights; if the window position or monitor size is unknown at that moment, the
// window keeps its size for good.
void grow_window_once(ui::Context& ctx, editor::Editor& ed, float available_height) {
  if (ed.bar_frames > 6) return;
  const std::uint8_t before = ed.bar_frames++;
  if (before != 6 || available_height >= kFullHeight) return;
  const auto at = ctx.window().inner_position();
  const auto monitor = ctx.window().monitor_size();
  if (!at || !monitor) return;
  const ui::Vec2 inner = ctx.window().inner_size();
  if (auto g = tool_bar_growth(inner.y, available_height, monitor->y)) {
    ctx.send(ui::cmd::Resize{{inner.x, g->height}});
    ctx.send(ui::cmd::Move{{at->x, g->top}});
  }
}

}  // namespace

// The 20 px are the bar's own 12 px of padding plus 4 px of margin above and below. A height of
// 308 gives 6 slots, 307 gives 5, and anything under 68 gives 0.
int tool_slots(float h) { return std::max(0, static_cast<int>(std::floor((h - 20) / kSlot))); }

// Adds the missing height to the window, on the assumption that what surrounds the area keeps its
// size, and leaves 80 px of the monitor free. With a window of 600, an area of 200 and a monitor
// of 1080, the target is 708 and the top 176; on a monitor of 768 they are 688 and 30. A gain of 1
// px or less yields nothing.
std::optional<Growth> tool_bar_growth(float inner_height, float available_height, float monitor_height) {
  const float target = std::min(kFullHeight + inner_height - available_height, monitor_height - 80);
  if (target <= inner_height + 1) return std::nullopt;
  return Growth{target, std::max((monitor_height - target) / 2 - 10, 25.0f)};
}

void tool_bar(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect available) {
  const float h = available.height();
  const int slots = tool_slots(h);
  // Comes before the early return below, so an area too short for even one slot can still make the
  // window grow.
  grow_window_once(ctx, ed, h);
  const int shown = std::min(slots, 6);
  if (shown == 0) return;
  const widgets::theme::Palette p = widgets::palette();
  const float bar_h = shown * kSlot + 12;
  const float left = available.min.x + 4;
  const float top = std::max(available.center().y - bar_h / 2, available.min.y + 4);
  const ui::Rect bar{{left, top}, {left + kBarWidth, top + bar_h}};
  mark(ed, "tool bar", bar);
  widgets::painter().fill_rect(bar, 14, p.colors[role::Panel]);
  widgets::painter().stroke_rect(bar, 14, p.colors[role::Border], 1);

  // With fewer than six slots the last one is given to "More tools". Five slots show four tools
  // and put two in the menu; a single slot shows the menu button alone.
  const int n = slots >= 6 ? 6 : slots - 1;
  std::optional<editor::ToolKind> chosen;
  float y = top + 10;
  auto place = [&] {
    ImGui::SetCursorScreenPos(ImVec2(left + 8, y));
    y += kSlot;
  };
  for (int i = 0; i < n; ++i) {
    const editor::ToolKind k = kToolBarOrder[i];
    place();
    if (k == editor::ToolKind::TitleOverVideo) {
      const ui::Response text = widgets::tool_button(ctx, Icon::Text, false, "Text (T)");
      mark(ed, "tool Text", text.rect);
      // The Text button chooses nothing itself; its two menu rows do, through the same `chosen`.
      ui::popup_below(widgets::id_from("tool-bar", "text"), text, 0, [&] {
        for (editor::ToolKind m : kTextMenuOrder) menu_row(ctx, ed, panels, m, chosen);
      });
      continue;
    }
    const bool selected = k == editor::ToolKind::VoiceOver && (panels.voice_over_take || ed.voice_over_panel_open);
    const ui::Response r = widgets::tool_button(ctx, info(k).icon, selected, hover_of(panels, k));
    mark(ed, "tool " + std::string(info(k).label), r.rect);
    if (r.clicked) chosen = k;
    // The line sets voice-over apart from the tools above it, so it is drawn only when another
    // button follows.
    if (k == editor::ToolKind::AutomaticZooms && i + 1 < n)
      widgets::painter().line({r.rect.min.x + 8, r.rect.max.y + 4}, {r.rect.max.x - 8, r.rect.max.y + 4},
                              p.colors[role::Border], 1);
  }
  if (n < 6) {
    place();
    const ui::Response more = widgets::tool_button(ctx, Icon::ChevronDown, false, "More tools");
    mark(ed, "tool More tools", more.rect);
    ui::popup_below(widgets::id_from("tool-bar", "more"), more, 0, [&] {
      for (int i = n; i < 6; ++i) {
        if (kToolBarOrder[i] == editor::ToolKind::TitleOverVideo)
          for (editor::ToolKind m : kTextMenuOrder) menu_row(ctx, ed, panels, m, chosen);
        else
          menu_row(ctx, ed, panels, kToolBarOrder[i], chosen);
      }
    });
  }
  // Applied last, so the whole bar is drawn from one state of the take and the panels.
  if (chosen) apply_tool(ed, panels, *chosen);
}

}  // namespace vorelle::screen
