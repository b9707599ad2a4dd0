// The recent-projects panel above the start bar: its toggle, its frame and header, the card
// row with its page dots, and the rules that close it.

#include "app/base/widgets.h"
#include "app/screens/start_bar_parts.h"
#include "app/screens/start_bar_rules.h"
#include "app/screens/start_popup.h"
#include "ui/input.h"
#include "ui/window_scope.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/icon.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <limits>

namespace vorelle::screens::parts {
namespace fs = std::filesystem;
namespace role = widgets::theme::role;

namespace {

// The time stamp starts the closing period that panel_closing runs down; clearing the flag alone
// would end the panel without one.
void close_panel(Frame& f) {
  f.home.panel_open = false;
  f.home.panel_closed_at = f.now;
}

// Reads the panel rectangle that recent_panel stores earlier in the same frame. The dots stand 14
// points apart around the panel's middle, so three of them lie at -14, 0 and +14.
void page_dots(Frame& f, const Paging& pages) {
  const ui::Rect& panel = f.home.panel_rect;
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const bool dark = p.dark != 0;
  for (std::size_t i = 0; i <= pages.last; ++i) {
    const ui::Vec2 c{(panel.min.x + panel.max.x) / 2 + 14.0f * float(i) - 14.0f * float(pages.last) / 2,
                     panel.max.y - 18};
    // The dots share one id string, so the pushed index is what keeps their hit areas apart.
    ImGui::PushID(int(i));
    const ui::Response r = widgets::sense(f.ctx, {{c.x - 7, c.y - 7}, {c.x + 7, c.y + 7}}, ImGui::GetID("page_dot"));
    ImGui::PopID();
    if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const std::uint8_t a = r.hovered ? 120 : 60;
    const ui::Rgba other = dark ? ui::Rgba{a, a, a, a} : ui::Rgba{0, 0, 0, a};
    pt.fill_circle(c, 3, i == pages.current ? p.colors[role::Inverse] : other);
    if (r.clicked) {
      // The target is a card index, not a page: page 2 at 3 cards a page asks for card 6. The
      // cards of this frame are already drawn, so recent_panel takes the request in the next one,
      // hence the repaint.
      f.home.card_scroll_to = i * pages.per_page;
      f.ctx.request_repaint();
    }
  }
}

}  // namespace

void panel_toggle(Frame& f, Row& row) {
  screens::Home& home = f.home;
  const widgets::theme::Palette p = widgets::palette();
  const ui::Vec2 size = widgets::icon_button_size(18);
  ImGui::SetCursorScreenPos(ImVec2(row.x, row.centre_y - size.y / 2));
  const ui::Response r =
      widgets::icon_button(f.ctx, widgets::Icon::Folder, 18, "Recent projects", p.colors[role::Accent],
                           widgets::id_from("start-bar", "recent-toggle"));
  // The cursor moves by the rectangle the button really took, keeping the row's gap of 10.
  row.x = r.rect.max.x + 10;
  if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  f.tall_spots.push_back(r.rect);
  if (r.clicked) {
    home.panel_open = !home.panel_open;
    if (!home.panel_open) home.panel_closed_at = f.now;
    // Tells panel_close_rules to skip this frame. The release that makes this click lies outside
    // the panel and would otherwise close it as soon as it opened.
    f.toggle_clicked = true;
    f.ctx.request_repaint();
  }
  if (home.panel_open) widgets::painter().fill_circle({r.rect.max.x - 4, r.rect.min.y + 4}, 3, p.colors[role::AccentHover]);
}

void recent_panel(Frame& f) {
  screens::Home& home = f.home;
  const std::vector<fs::path> recent = screens::existing_projects(f.in.recent);
  const float s = ImGui::GetStyle().ItemSpacing.x;
  const ui::Rect& bar = home.bar_rect;
  const float height = panel_height(recent.size(), bar.width(), s);
  // Stored in the home state because page_dots places its dots by it and panel_close_rules tests
  // releases against it.
  home.panel_rect = {{bar.min.x, bar.min.y - 8 - height}, {bar.max.x, bar.min.y - 8}};
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  pt.fill_rect(home.panel_rect, 10, p.colors[role::OverlayFill]);
  pt.stroke_rect(home.panel_rect, 10, p.colors[role::OverlayStroke], 1, ui::StrokeAt::Inside);

  const ui::Rect area{{home.panel_rect.min.x + 14, home.panel_rect.min.y + 14},
                      {home.panel_rect.max.x - 14, home.panel_rect.max.y - 14}};
  const float header_h = ImGui::GetFrameHeight();
  const char* title = home.templates_mode ? "TEMPLATES" : "RECENT PROJECTS";
  const ui::Vec2 ts = pt.measure_text(ImGui::GetFontSize(), title);
  pt.text({area.min.x, area.min.y + (header_h - ts.y) / 2}, ImGui::GetFontSize(), p.colors[role::MutedText], title);
  const float buttons = base::icon_link_button_width(home.templates_mode ? "Recent" : "Templates") +
                        base::icon_link_button_width("Open") + base::icon_link_button_width("New") + 12;
  screens::choice_row(f.ctx, {area.max.x - buttons, area.min.y + (header_h - 28) / 2}, home, f.action);
  const float cards_top = area.min.y + header_h + 6;

  // Only the recent list ends here when empty, with no card window and no dots; the template
  // gallery is drawn even without recent projects.
  if (!home.templates_mode && recent.empty()) {
    pt.text({area.min.x, cards_top}, ImGui::GetFontSize(), p.colors[role::MutedText],
            "No projects yet. Record something or open a project.");
    return;
  }
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, cards_top));
  const ImVec2 visible(area.width(), area.max.y - cards_top);
  std::optional<Paging> pages;
  {
    const ui::ChildWindowScope cards(home.templates_mode ? "template_cards" : "recent_cards", visible, false,
                                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_HorizontalScrollbar |
                                         ImGuiWindowFlags_NoScrollbar);
    // The row starts left of the area by the scroll offset, and its right bound is infinite so
    // that it can run on past the visible width.
    screens::CardFlow flow{{{area.min.x - ImGui::GetScrollX(), cards_top},
                         {std::numeric_limits<float>::infinity(), area.max.y}}};
    flow.gap = s;
    if (home.templates_mode) {
      screens::template_gallery(f.ctx, flow, home, f.in.store, f.action);
    } else {
      // Taken and cleared in one step, so a dot's click scrolls once and does not pull the row
      // back in later frames.
      const std::optional<std::size_t> scroll_to = std::exchange(home.card_scroll_to, std::nullopt);
      screens::recent_cards(f.ctx, flow, recent, home.thumbnails ? &*home.thumbnails : nullptr, scroll_to, f.action);
      // The cursor ends one gap past the last card. From a start at 14 with a gap of 8, four cards
      // of 176 leave it at 750, which gives a content width of 728.
      const float content = flow.x - s - (area.min.x - ImGui::GetScrollX());
      ImGui::SetCursorScreenPos(ImVec2(flow.x - s, cards_top));
      // An empty item at the row's end makes the toolkit count the full width as content, which
      // sets how far the window can scroll.
      ImGui::Dummy(ImVec2(0, 1));
      // Must run inside the child window, since GetScrollX reads the window being drawn.
      pages = card_pages(recent.size(), visible.x, content, ImGui::GetScrollX(), s);
    }
  }
  // Drawn once the child window has ended, so the dots belong to the panel and do not scroll with
  // the cards.
  if (pages) page_dots(f, *pages);
}

// The closing period lasts 450 ms from the stamp, and longer for as long as the pointer rests on
// the bar.
bool panel_closing(Frame& f) {
  screens::Home& home = f.home;
  if (!home.panel_closed_at) return false;
  const bool over_bar = ImGui::IsMousePosValid() && home.bar_rect.contains({ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y});
  if (over_bar || f.now - *home.panel_closed_at < kPanelClosing) {
    // Without this timed repaint an idle window might draw no frame in which to notice that the
    // period is over.
    f.ctx.request_repaint_after(std::chrono::milliseconds(100));
    return true;
  }
  home.panel_closed_at.reset();
  return false;
}

void panel_close_rules(Frame& f) {
  screens::Home& home = f.home;
  if (home.panel_open && f.ctx.key_pressed(ui::key::Escape)) {
    close_panel(f);
    f.ctx.request_repaint();
  }
  // Also returns after Escape has just closed the panel, so the stamp is not set twice.
  if (!home.panel_open || f.toggle_clicked) return;
  bool released = false;
  for (int b = 0; b < 3; ++b) released = released || ImGui::IsMouseReleased(b);
  // A release with no valid pointer position counts as outside, and is tested first so that the
  // position is not read then.
  const bool outside = released && (!ImGui::IsMousePosValid() ||
                                    !home.panel_rect.contains({ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y}));
  // Moving a project or template to the trash leaves the panel open; any other action closes it.
  const bool keeps = !f.action || std::holds_alternative<screens::action::TrashRecent>(*f.action) ||
                     std::holds_alternative<screens::action::TrashTemplate>(*f.action);
  if (!keeps || outside || any_popup_open()) close_panel(f);
}

}  // namespace vorelle::screens::parts
