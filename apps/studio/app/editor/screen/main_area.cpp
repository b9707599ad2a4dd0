// The main area: the transport row (split, delete, the times, go to start, play and pause, go to
// end, the timeline's zoom) above the timeline, which it lends the editor's view state.
#include "app/base/shortcut_text.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/editor/panels/timeline/timeline.h"
#include "ui/cursors.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorelle::screen {
namespace {

using widgets::Icon;
namespace role = widgets::theme::role;
constexpr float kRowHeight = 40;
constexpr float kTimeSize = 15;
// The lanes scroll only by their bar (the wheel zooms the timeline), so it is a bar to grab:
// a 16 px strip whose handle, inset 3 px each side, is a 10 px target.
constexpr float kLanesScrollbarWidth = 16;

ui::Response play_pause(ui::Context& ctx, editor::Editor& ed) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Response r = widgets::allocate(ctx, {36, 36}, widgets::id_from("transport", "play"));
  if (r.hovered) ui::set_cursor(ui::Cursor::Hand);
  const ui::Vec2 c = r.rect.center();
  widgets::painter().stroke_circle(c, 16, p.colors[role::Text], 1.5f);
  const float dx = ed.playing ? 0 : 1;
  widgets::paint_icon(widgets::painter(), {{c.x - 6.5f + dx, c.y - 6.5f}, {c.x + 6.5f + dx, c.y + 6.5f}},
                      ed.playing ? Icon::Pause : Icon::Play, p.colors[role::Text]);
  return r;
}

// The two seek buttons, drawn (the text font has no glyphs for ⏮ and ⏭): a bar and two
// triangles pointing at it, in the toolkit's text colour.
ui::Response seek_button(ui::Context& ctx, bool to_end, const char* id) {
  const ui::Response r = widgets::allocate(ctx, {24, 24}, widgets::id_from("transport", id));
  const ui::Rgba c = widgets::palette().colors[r.hovered ? role::Text : role::MutedText];
  ui::Painter& paint = widgets::painter();
  const ui::Vec2 m = r.rect.center();
  const float s = to_end ? 1.0f : -1.0f;  // the bar's side
  paint.fill_rect({{m.x + s * 6 - 1, m.y - 5}, {m.x + s * 6 + 1, m.y + 5}}, 0, c);
  for (float dx : {-6.0f, 0.0f}) {
    const float tip = m.x + s * (dx + 6), back = m.x + s * dx;
    const ui::Vec2 tri[3] = {{back, m.y - 5}, {tip, m.y}, {back, m.y + 5}};
    paint.fill_convex(tri, c);
  }
  return r;
}

void label(std::string_view text, float size, ui::Rgba color) {
  const ui::Vec2 s = widgets::text_size(size, text);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(s.x, s.y));
  widgets::painter().text({at.x, at.y}, size, color, text);
}

// Lays the next item of a left-to-right group, vertically centred on the row.
void centred(float row_mid, float height) {
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_mid - height / 2));
}

}  // namespace

void seek(editor::Editor& ed, double t) {
  ed.playhead = std::clamp(t, 0.0, std::max(ed.timeline_end(), 0.0));
  const auto shared = ed.playback.shared();
  std::lock_guard lock(shared->mutex);
  shared->position_ms = ed.playhead;
  shared->clock_anchor.reset();
}

bool deletion_available(const editor::Editor& ed) {
  const editor::Selection& selection = ed.document.selection;
  if (selection.holds<editor::selected::Zoom>() || selection.holds<editor::selected::Mask>() ||
      selection.holds<editor::selected::AudioClip>() || selection.holds<editor::selected::VoiceOver>() ||
      selection.holds<editor::selected::Music>())
    return true;
  return selection.clip() && !ed.project().scenes.empty() && ed.project().scenes.front().slices.size() >= 2;
}

void main_area(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect area) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Rect row{area.min, {area.max.x, area.min.y + kRowHeight}};
  const float mid = row.center().y;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;

  // Left: split and delete.
  ImGui::SetCursorScreenPos(ImVec2(row.min.x, mid - widgets::icon_button_size(20).y / 2));
  const ui::Response split = widgets::icon_button(ctx, Icon::Scissors, 20, "Split at playhead (S)", p.colors[role::Text]);
  mark(ed, "split", split.rect);
  if (split.clicked) ed.split_at_playhead();
  ImGui::SetCursorScreenPos(ImVec2(split.rect.max.x + spacing, mid - widgets::icon_button_size(16).y / 2));
  const ui::Response del = widgets::icon_button(ctx, Icon::Trash, 16, base::with_shortcut("Delete selection", base::modifier::None, base::kDeleteKey), p.colors[role::Text]);
  mark(ed, "delete", del.rect);
  if (del.clicked && deletion_available(ed)) ed.delete_selection();

  // Centre: 420 px about the row's middle.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(18, ImGui::GetStyle().ItemSpacing.y));
  ImGui::SetCursorScreenPos(ImVec2(row.center().x - 210, row.min.y));
  const std::string now = editor::transport_time(ed.playhead);
  centred(mid, widgets::text_size(kTimeSize, now).y);
  label(now, kTimeSize, p.colors[role::MutedText]);
  ImGui::SameLine();
  centred(mid, 24);
  const ui::Response start = seek_button(ctx, false, "start");
  mark(ed, "go to start", start.rect);
  if (start.clicked) seek(ed, 0);
  ImGui::SameLine();
  centred(mid, 36);
  const ui::Response play = play_pause(ctx, ed);
  mark(ed, "play", play.rect);
  if (play.clicked) toggle_playback(ed, panels);
  ImGui::SameLine();
  centred(mid, 24);
  const ui::Response end = seek_button(ctx, true, "end");
  mark(ed, "go to end", end.rect);
  if (end.clicked) seek(ed, ed.timeline_end());
  ImGui::SameLine();
  const std::string duration = editor::transport_time(ed.timeline_end());
  centred(mid, widgets::text_size(kTimeSize, duration).y);
  label(duration, kTimeSize, p.colors[role::MutedText]);
  ImGui::PopStyleVar();

  // Right: the zoom slider at the edge, "1×", the waveform icon.
  ui::RightToLeft right(row, spacing);
  const ui::Rect slider = right.place({90, ImGui::GetFrameHeight()});
  ImGui::SetNextItemWidth(90);
  float zoom = panels.main_area.px_per_s;
  const float least = panels.main_area.least_px_per_s;
  if (ImGui::SliderFloat("##timeline-zoom", &zoom, least, 400, "", ImGuiSliderFlags_Logarithmic))
    panels.main_area.px_per_s = std::clamp(zoom, least, 400.0f);
  mark(ed, "timeline zoom", slider);
  const ui::Vec2 one = widgets::text_size(ImGui::GetFontSize(), "1\u00D7");
  right.place(one);
  label("1\u00D7", ImGui::GetFontSize(), p.colors[role::MutedText]);
  right.place(widgets::icon_button_size(16));
  widgets::icon_button(ctx, Icon::Waveform, 16, "Audio waveform", p.colors[role::Text]);

  // The timeline below, with the view state lent out of the panels for the call. Its lanes
  // scroll up and down in an area of their own when they are taller than the panel; the wheel
  // stays the timeline's zoom, so the area scrolls by its bar.
  const ui::Rect rest{{area.min.x, row.max.y + 4}, area.max};
  timeline::TimelineState view = std::exchange(panels.main_area, timeline::TimelineState{});
  ImGui::SetCursorScreenPos(ImVec2(rest.min.x, rest.min.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, kLanesScrollbarWidth);
  const bool shown = ImGui::BeginChild("##timeline-lanes", ImVec2(rest.width(), std::max(rest.height(), 1.0f)), false,
                                       ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar(2);
  if (shown) {
    const ImVec2 at = ImGui::GetCursorScreenPos(), room = ImGui::GetContentRegionAvail();
    const ui::Rect lanes{{at.x, at.y}, {at.x + room.x, at.y + room.y}};
    const ImRect& clip = ImGui::GetCurrentWindow()->InnerClipRect;
    const ui::Rect visible{{clip.Min.x, clip.Min.y}, {clip.Max.x, clip.Max.y}};
    mark(ed, "timeline", visible);
    const ui::VisibleArea only_visible(ctx.interaction(), visible);
    timeline::timeline(ctx, lanes, ed.view(), view);
  }
  ImGui::EndChild();
  panels.main_area = std::move(view);
}

}  // namespace vorelle::screen
