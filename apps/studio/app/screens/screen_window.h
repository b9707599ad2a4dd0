#pragma once
// What the full-window screens share: the window over the whole viewport, its painted
// background, centred text and the drag that moves the bar window.

#include "ui/context.h"
#include "ui/window_scope.h"

#include <imgui.h>

#include <cstdint>
#include <string>

namespace vorelle::screens {

// A window over the whole viewport that stays behind the others and paints its own background.
inline constexpr ImGuiWindowFlags kFullWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                                ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;
// The same for the screens painted in the window colour (opening, new project).
inline constexpr ImGuiWindowFlags kFilledScreen =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;

// Places the next window over the whole main viewport.
void cover_window();
// Paints the current window's viewport in the window colour; the draw list to paint on.
ImDrawList* paint_screen_background();

// The window of a filled screen, from the placement over the viewport to its End, and where
// the viewport lies.
struct FilledScreen {
  explicit FilledScreen(const char* name)
      : window((cover_window(), name), kFilledScreen),
        painter(paint_screen_background()),
        origin(ImGui::GetMainViewport()->Pos),
        size(ImGui::GetMainViewport()->Size) {}
  ui::WindowScope window;
  ImDrawList* painter;
  ImVec2 origin, size;
  ImVec2 centre() const { return {origin.x + size.x / 2, origin.y + size.y / 2}; }
};
void text_centred(ImDrawList* dl, float size, ImVec2 centre, std::uint32_t color, const std::string& s);
// A drag that starts on the current window's background (no widget under it) moves the
// window; `dragging` holds the drag between frames.
void background_drag(ui::Context& ctx, bool& dragging);

}  // namespace vorelle::screens
