/*
 * Draws the start bar along the bottom of the main window, with the home panel of recent projects
 * or templates above it while that is open. Drawing uses screen coordinates, while the rectangles
 * kept in Home are relative to the window's corner. Clicks are collected in one optional action,
 * returned after the window has ended; a later assignment in the frame replaces an earlier one.
 */
#include "app/screens/start.h"

#include "app/screens/screen_window.h"
#include "app/theme.h"
#include "app/widgets.h"
#include "ui/window_scope.h"

#include <imgui.h>

namespace vorelle::app {

std::optional<StartAction> draw_start(ui::Context& ctx, screen::Start& s, const std::vector<std::filesystem::path>& recent,
                                      ui::TextureStore* textures, bool& dragging) {
  std::optional<StartAction> out;
  Home& home = s.home;
  cover_window();
  // ImGui reads the padding when a window begins, so it is pushed before the scope and popped
  // after it, whether or not the window was visible.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  {
    const ui::WindowScope window("##start", kFullWindow);
    if (window.visible) {
      const ImVec2 vp = ImGui::GetWindowPos(), vs = ImGui::GetWindowSize();
      ImDrawList* dl = ImGui::GetWindowDrawList();
      // The bar keeps the window's bottom edge; the home section opens above it.
      const ImVec2 o(vp.x, vp.y + vs.y - kBarHeight);
      // Subtracting the window position makes the rectangle window-relative. With a bar height of
      // 82 in a window 600 high, the bar's top is stored as 518.
      home.bar_rect = ui::Rect{{o.x - vp.x, o.y - vp.y}, {o.x - vp.x + kBarWidth, o.y - vp.y + kBarHeight}};
      // Records what this frame draws; the Projects button further down may flip home_open, which
      // then shows on the next frame.
      home.home_shown = home.home_open;
      if (home.home_open) {
        const ImVec2 h0(vp.x, o.y - 8 - kHomeHeight), h1(vp.x + kBarWidth, o.y - 8);
        home.home_rect = ui::Rect{{h0.x - vp.x, h0.y - vp.y}, {h1.x - vp.x, h1.y - vp.y}};
        dl->AddRectFilled(h0, h1, theme::color_u32(theme::role::OverlayFill), 10);
        dl->AddRect(h0, h1, theme::color_u32(theme::role::OverlayStroke), 10);
        dl->AddText(ImGui::GetFont(), 11, ImVec2(h0.x + 24, h0.y + 20), theme::color_u32(theme::role::FaintText),
                    home.show_templates ? "TEMPLATES" : "RECENT PROJECTS");
        home::choice_row(ctx, {h1.x - 330, h0.y + 12}, home, out);
        const ui::Rect area{{h0.x + 24, h0.y + 56}, {h1.x - 24, h1.y - 12}};
        // The child window reaches 6 points past the card area on the left, top and right, so what
        // overhangs the cards there is not clipped. Its bottom edge stays level with the area.
        ImGui::SetCursorScreenPos(ImVec2(area.min.x - 6, area.min.y - 6));
        const ui::ChildWindowScope cards("recent_cards", ImVec2(area.width() + 12, area.height() + 6), false,
                                         ImGuiWindowFlags_NoBackground);
        home::CardFlow flow{area};
        // Scrolling shifts only the flow's top: scrolled by 40, the cards start 40 higher, while
        // the lower limit stays at the visible edge.
        flow.area.min.y -= ImGui::GetScrollY();
        flow.area.max.y = area.max.y;
        if (home.show_templates) {
          home::template_gallery(ctx, flow, home, textures, out);
        } else {
          // The list is copied and its previews loaded once, not on each frame. Changes to
          // `recent` show up only after home.recent_cards has been reset. A project without a
          // preview gets no entry in the map.
          if (!home.recent_cards) {
            home.recent_cards = recent;
            for (const auto& p : *home.recent_cards)
              if (auto t = home::load_preview(textures, p)) home.previews.emplace(p, *t);
          }
          if (home.recent_cards->empty())
            ImGui::GetWindowDrawList()->AddText(ImVec2(area.min.x, area.min.y + 8),
                                                theme::color_u32(theme::role::MutedText),
                                                "No projects yet. Record something or open a project.");
          home::recent_cards(ctx, flow, *home.recent_cards, home, out);
        }
        // ImGui takes the scroll range from the items submitted, so a tiny item 158 points below
        // flow.y leaves room to scroll the last row into view.
        ImGui::SetCursorScreenPos(ImVec2(area.min.x, flow.y + 150 + 8));
        ImGui::Dummy(ImVec2(1, 1));
      } else {
        // Clears the rectangle so that no stale panel area remains while the panel is closed.
        home.home_rect = {};
      }
      if (home.notice) {
        // The notice lasts six seconds. The repaint requested each second lets it disappear
        // without any input, up to about a second late; once it is reset the requests stop.
        if (std::chrono::steady_clock::now() - home.notice->second < std::chrono::seconds(6)) {
          dl->AddText(ImVec2(o.x + 700, o.y + 33), theme::color_u32(theme::role::MutedText), home.notice->first.c_str());
          ctx.request_repaint_after(std::chrono::seconds(1));
        } else {
          home.notice.reset();
        }
      }
      dl->AddRectFilled(o, ImVec2(o.x + kBarWidth, o.y + kBarHeight), theme::color_u32(theme::role::OverlayFill), 10);
      dl->AddRect(o, ImVec2(o.x + kBarWidth, o.y + kBarHeight), theme::color_u32(theme::role::OverlayStroke), 10);
      dl->AddText(ImGui::GetFont(), 18, ImVec2(o.x + 24, o.y + 30), theme::color_u32(theme::role::Text), "Vorelle");
      static constexpr const char* kModes[] = {"Display", "Window", "Area", "Device"};
      float x = o.x + 130;
      // The index is both the icon number and the value kept in home.mode. Four steps of 70 from
      // 130 leave x at 410 from the bar's left edge.
      for (int i = 0; i < 4; ++i, x += 70)
        if (picker::mode_tile(ctx, {x, o.y + 18}, static_cast<std::uint8_t>(i), kModes[i], home.mode == i).clicked)
          home.mode = i;
      picker::bar_divider({x + 8, o.y + 21});
      x += 24;
      if (home::icon_link_button(ctx, {x, o.y + 27}, 31, "Projects", "Your projects and templates").clicked)
        home.set_home_open(!home.home_open);
      x += home::icon_link_button_width("Projects") + 8;
      // Display records at once; Window and Area first let the user pick on the screen.
      if (home::icon_link_button(ctx, {x, o.y + 27}, 0, "Record", "Record with the chosen source").clicked) {
        if (home.mode == 1) out = action::SelectWindow{StartRequest{}};
        else if (home.mode == 2) out = action::SelectArea{StartRequest{}};
        else out = action::Record{StartRequest{}};
      }
      // Counted from the right edge, independent of the running x: 1146 in a bar 1200 wide.
      const float qx = o.x + kBarWidth - 30 - 24;
      if (agent_panel::composer_button(ctx, {qx, o.y + 26}, 50, false, "Quit Vorelle").clicked) out = action::Quit{};
      // Comes last, when the widgets have been submitted, and inside the scope, because it asks
      // whether the current window is hovered.
      background_drag(ctx, dragging);
    }
  }
  ImGui::PopStyleVar();
  return out;
}

}  // namespace vorelle::app
