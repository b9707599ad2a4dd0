#pragma once
// The window selection overlay: a frozen, dimmed picture of the primary display with the
// top-level window under the pointer highlighted; five aspect choices resize the real window,
// "Record window" or a click on the highlight chooses it, Escape or closing cancels.

#include "app/screens/recorder/window_entries.h"
#include "ui/context.h"
#include "ui/secondary_window.h"
#include "ui/textures.h"
#include "vl_platform/desktop.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorelle::recorder::window_select {

struct Aspect {
  std::string_view label;
  std::optional<double> ratio;  // none: back to the bounds before the first change
};
inline constexpr std::array<Aspect, 5> ASPECTS{{{"Original", std::nullopt},
                                                {"16:9", 16.0 / 9.0},
                                                {"4:3", 4.0 / 3.0},
                                                {"1:1", 1.0},
                                                {"9:16", 9.0 / 16.0}}};

inline constexpr std::string_view kResizeMessage = "Allow Vorelle in Accessibility settings to resize windows";

// Resizes a window of process `pid` from its current bounds to the target; the bounds it took
// (near the target where the window allows only some sizes), nothing on failure.
using ResizeWindow = std::function<std::optional<vl_capture::Rect>(std::uint32_t pid, const vl_capture::Rect& current,
                                                                   const vl_capture::Rect& target)>;

struct WindowSelect {
  std::optional<vl_capture::Rect> initial_bounds;  // of `chosen`, before the first aspect change
  std::optional<ui::Texture> backdrop;
  std::vector<recorder::WindowEntry> windows;  // on-screen candidates, topmost first
  std::optional<recorder::WindowEntry> chosen;  // stays highlighted once set
  ui::Rect rect;                              // the covered display on the desktop
  std::size_t aspect = 0;
  std::optional<std::string> message;
  std::unique_ptr<ui::SecondaryWindow> window;  // none: drawn inside the main window
  bool window_tried = false;

  // The on-screen entries of the desktop's windows over the display `rect`.
  static WindowSelect make(const vl_platform::Desktop& desktop, ui::Rect rect);
};

namespace outcome {
struct Pending {};
struct Cancelled {};
struct Chosen {
  recorder::WindowEntry window;  // its bounds after any aspect change
};
}  // namespace outcome
using WindowOutcome = std::variant<outcome::Pending, outcome::Cancelled, outcome::Chosen>;

// "{app}  ·  {title}  ·  {w} × {h}" (the title part only when there is a title).
std::string label_text(const recorder::WindowEntry& w);
// The topmost window whose bounds hold the desktop point (edges inclusive).
const recorder::WindowEntry* window_at(const std::vector<recorder::WindowEntry>& windows, ui::Vec2 desktop_point);
// The aspect panel's rectangle, centred on the highlight and kept inside the overlay.
ui::Rect panel_rect(ui::Rect highlight, ui::Rect area);
// The label pill's rectangle under the highlight: as wide as the label's text and its margins
// (120 points at least), centred under the highlight and kept inside the overlay.
ui::Rect label_rect(ui::Rect highlight, ui::Rect area, float text_width);

// One frame of the overlay's contents in `area`; `origin` as for the area overlay.
void show(ui::Context& ctx, WindowSelect& w, ui::Rect area, std::optional<ui::Vec2> origin,
          const ResizeWindow& resize, WindowOutcome& out);

}  // namespace vorelle::recorder::window_select
