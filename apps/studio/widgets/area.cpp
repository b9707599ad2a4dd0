/*
 * Gives controls their painter, ids, pointer sensing and tooltips, mostly relative to ImGui's
 * current window. Three thread-local values (a redirected painter, a forced hover and a sensing
 * bound) are set by scope objects that save the former value and put it back at their end, so
 * scopes nest and must end in reverse order. Allocation reserves layout room, steps the window's
 * id counter and hands the rectangle to sensing, which applies the bound, the disabled state and
 * the forced hover before the control sees the response.
 */
#include "widgets/area.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace vorelle::widgets {

namespace {
thread_local ui::Painter* redirected = nullptr;
thread_local bool hover_forced = false;
thread_local std::optional<ui::Rect> sense_bounds;

ui::Rect within(ui::Rect r, ui::Rect bounds) {
  const ui::Vec2 min{std::max(r.min.x, bounds.min.x), std::max(r.min.y, bounds.min.y)};
  const ui::Vec2 max{std::min(r.max.x, bounds.max.x), std::min(r.max.y, bounds.max.y)};
  // Rectangles that do not meet give an empty one, not an inverted one: x from 0 to 10 within 20
  // to 30 has min 20 and max 10, and becomes 20 to 20.
  return {min, {std::max(min.x, max.x), std::max(min.y, max.y)}};
}
}  // namespace

SenseWithin::SenseWithin(ui::Rect bounds) : previous_(sense_bounds) {
  // An inner scope can narrow the outer bounds but not widen them.
  sense_bounds = previous_ ? within(bounds, *previous_) : bounds;
}
SenseWithin::~SenseWithin() { sense_bounds = previous_; }

ShowHovered::ShowHovered() : previous_(hover_forced) { hover_forced = true; }
ShowHovered::~ShowHovered() { hover_forced = previous_; }

widgets::theme::Palette palette() { return widgets::theme::ACTIVE_PALETTE.read(); }

PaintInto::PaintInto(ui::Painter& target) : previous_(redirected) { redirected = &target; }
PaintInto::~PaintInto() { redirected = previous_; }

ui::Painter& painter() {
  if (redirected) return *redirected;
  thread_local ui::DrawListPainter current(nullptr);
  // Rebuilt on each call because the current window may have changed. Callers share this one
  // object per thread, so a reference kept across a window change draws into the new window's list
  // after the next call.
  current = ui::DrawListPainter(ImGui::GetWindowDrawList(), nullptr, area_enabled() ? 1.0f : ImGui::GetStyle().Alpha);
  return current;
}

bool area_enabled() {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  // Having no ImGui context counts as enabled.
  return g == nullptr || (g->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
}

std::uint32_t next_auto_id(ui::Context& ctx) {
  return ctx.widget_memory().next_auto_id(ImGui::GetCurrentWindow()->ID);
}

void advance_auto_id(ui::Context& ctx) { ctx.widget_memory().advance_auto_id(ImGui::GetCurrentWindow()->ID); }

ui::Response allocate(ui::Context& ctx, ui::Vec2 size, std::uint32_t id) {
  // Read before Dummy, which moves the cursor past the control.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size.x, size.y));
  // Advances for an explicit id too, so the automatic ids of later controls do not depend on how
  // this one got its id.
  advance_auto_id(ctx);
  return sense(ctx, ui::Rect{{at.x, at.y}, {at.x + size.x, at.y + size.y}}, id);
}

ui::Response sense(ui::Context& ctx, ui::Rect rect, std::uint32_t id) {
  if (sense_bounds) rect = within(rect, *sense_bounds);
  if (!area_enabled()) {
    ctx.interaction().interact(id, rect, false);
    // The answer of the interaction is dropped for a fresh response that carries only the
    // rectangle, cut to any sensing bound.
    ui::Response r;
    r.rect = rect;
    return r;
  }
  ui::Response r = ctx.interaction().interact(id, rect);
  // Only the hover flag is forced; the rest of the response stays as the interaction gave it.
  r.hovered = r.hovered || hover_forced;
  return r;
}

// The automatic id is taken before the other overload advances the counter.
ui::Response allocate(ui::Context& ctx, ui::Vec2 size) { return allocate(ctx, size, next_auto_id(ctx)); }

std::uint32_t id_from(std::string_view salt, std::string_view text) {
  // The salt is hashed within the current id scope and then seeds the hash of the text, so equal
  // texts under different salts normally get different ids.
  const ImGuiID seed = ImGui::GetID(salt.data(), salt.data() + salt.size());
  return ImHashStr(text.data(), text.size(), seed);
}

namespace {
// A menu opened from this window lies beside its button: the button's hover text would cover it.
bool menu_open_from_current_window() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiWindow* here = ImGui::GetCurrentWindowRead();
  if (here == nullptr) return false;
  // Root windows are compared, so a popup opened from a child window counts for the whole window
  // around it.
  for (const ImGuiPopupData& open : g.OpenPopupStack)
    if (open.SourceWindow && open.SourceWindow->RootWindow == here->RootWindow) return true;
  return false;
}
}  // namespace

void tooltip_text(std::string_view text) {
  if (text.empty()) return;
  // The tooltip carries its own look, whatever the caller's window pushed (no padding, a see-
  // through fill, a faded alpha): an opaque raised card with a border, above everything else.
  const widgets::theme::Palette p = palette();
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kTooltipPadding.x, kTooltipPadding.y));
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, ui::toolkit_color(p.colors[widgets::theme::role::Raised]));
  ImGui::PushStyleColor(ImGuiCol_Border, ui::toolkit_color(p.colors[widgets::theme::role::Border]));
  ImGui::PushStyleColor(ImGuiCol_Text, ui::toolkit_color(p.colors[widgets::theme::role::Text]));
  ImGui::BeginTooltipEx(ImGuiTooltipFlags_OverridePreviousTooltip, ImGuiWindowFlags_None);  // the last one wins
  // Wider than the window: wrapped to it, so the toolkit can then keep the whole card inside.
  const float wide = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
  const float room = tooltip_text_room(ImGui::GetIO().DisplaySize.x);
  // The wrap position is measured from the tooltip's left edge, so the padding is added. With a
  // safe-area padding of 3, a window 300 wide has room for 278 and wraps at 286. A negative
  // position turns wrapping off.
  ImGui::PushTextWrapPos(wide > room ? kTooltipPadding.x + room : -1.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
  // The counts must match the three colours and four style variables pushed above, or the look
  // leaks into the caller's window.
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(4);
}

float tooltip_text_room(float window_width) {
  const float margins = 2 * (ImGui::GetStyle().DisplaySafeAreaPadding.x + kTooltipPadding.x);
  // At least 1, so a window narrower than the margins still gives a positive width.
  return std::max(1.0f, window_width - margins);
}

void hover_text(const ui::Response& r, std::string_view text) {
  // Under a forced hover every enabled control reports hover, so no tooltip is shown then.
  if (r.hovered && !hover_forced && area_enabled() && !menu_open_from_current_window()) tooltip_text(text);
}

void space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points); }

ui::Vec2 text_size(float size, std::string_view text, float wrap_width) {
  // A wrap width of 0 measures without wrapping; line breaks in the text still count.
  const ImVec2 v = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, wrap_width, text.data(), text.data() + text.size());
  return {v.x, v.y};
}

}  // namespace vorelle::widgets
