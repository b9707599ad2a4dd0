#include "ui/popup_menu.h"

#include "ui/frame_storage.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

namespace vorelle::ui {
namespace {

struct Name {
  char text[24];
  explicit Name(std::uint32_t id) { std::snprintf(text, sizeof text, "##menu%08x", id); }
};

// The menus' own memory: whether a menu was open when its button was pressed.
ImGuiStorage& memory() { return frame_storage(); }

ImGuiID popup_id(const Name& n) {
  // Popups opened at the top level of the frame are named in the fallback window's id scope.
  return ImGui::GetCurrentContext()->CurrentWindow->GetID(n.text);
}

ImGuiWindow* popup_window(ImGuiID pid) {
  char name[20];
  std::snprintf(name, sizeof name, "##Popup_%08x", pid);  // the toolkit's name for a popup's window
  return ImGui::FindWindowByName(name);
}

}  // namespace

Vec2 menu_position(Rect button, Vec2 menu, Vec2 window) {
  Vec2 at{button.min.x, button.max.y};
  // No room below but above: the menu opens upwards from the button's top; no room on the right
  // but on the left: it ends at the button's right edge.
  if (at.y + menu.y > window.y && button.min.y - menu.y >= 0) at.y = button.min.y - menu.y;
  if (at.x + menu.x > window.x && button.max.x - menu.x >= 0) at.x = button.max.x - menu.x;
  at.x = std::max(0.0f, std::min(at.x, window.x - menu.x));
  at.y = std::max(0.0f, std::min(at.y, window.y - menu.y));
  return at;
}

bool menu_open(std::uint32_t id) {
  const Name n(id);
  return ImGui::IsPopupOpen(popup_id(n), ImGuiPopupFlags_None);
}

bool popup_below(std::uint32_t id, const Response& button, float min_width, const std::function<void()>& body) {
  const Name n(id);
  const ImGuiID pid = popup_id(n);
  ImGuiStorage& m = memory();
  const bool open_now = ImGui::IsPopupOpen(pid, ImGuiPopupFlags_None);
  // The toolkit closes an open menu on any press outside it, the button's own included; that
  // press then means "close", so its release must not open the menu again.
  if (button.pressed) m.SetBool(pid, m.GetBool(pid ^ 0x5a5a5a5au, false) || open_now);
  if (button.clicked) {
    if (open_now) {
      const ImVector<ImGuiPopupData>& stack = ImGui::GetCurrentContext()->OpenPopupStack;
      for (int level = 0; level < stack.Size; ++level)
        if (stack[level].PopupId == pid) {
          ImGui::ClosePopupToLevel(level, true);
          break;
        }
    } else if (!m.GetBool(pid, false)) {
      ImGui::OpenPopupEx(pid, ImGuiPopupFlags_None);
    }
    m.SetBool(pid, false);
  }
  ImGui::SetNextWindowSizeConstraints(ImVec2(min_width, 0), ImVec2(FLT_MAX, FLT_MAX));
  // The menu is placed at the size it takes in this frame: the one its rows measured in the frame
  // before (it opens hidden for a frame to measure them); the size it had then is that of a menu
  // not yet fitted, and placed by it a menu runs past the window's edge. Before it was ever drawn,
  // the minimum width stands in.
  ImGuiWindow* drawn = popup_window(pid);
  const ImVec2 fit = drawn ? ImGui::CalcWindowNextAutoFitSize(drawn) : ImVec2(min_width, 0);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const Vec2 at = menu_position(button.rect, {fit.x, fit.y}, {display.x, display.y});
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
  const bool shown = ImGui::BeginPopupEx(pid, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                                  ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
  if (shown) {
    body();
    ImGui::EndPopup();
  }
  m.SetBool(pid ^ 0x5a5a5a5au, shown);
  return shown;
}

void close_menu() { ImGui::CloseCurrentPopup(); }

}  // namespace vorelle::ui
