#pragma once
// The area selection overlay: a frozen, dimmed picture of the primary display in a borderless
// window over it; a drag of at least 32 × 32 points chooses the area, Escape or closing the
// window cancels. Drawing is in overlay points, the result in desktop points.

#include "app/screens/recorder/recording_request.h"
#include "ui/context.h"
#include "ui/secondary_window.h"
#include "ui/textures.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::recorder::area_select {

// Kept by the shell from the Area tile until the selection ends.
struct AreaSelect {
  recorder::RecordingRequest request;  // its display_id is the covered display's
  std::optional<ui::Texture> backdrop;
  ui::Rect rect;  // the covered display's bounds on the desktop
  std::optional<ui::Vec2> anchor;     // where the drag started, overlay points
  std::optional<ui::Rect> selection;  // overlay points
  std::uint32_t display_id = 0;
  std::unique_ptr<ui::SecondaryWindow> window;  // none: drawn inside the main window
  bool window_tried = false;
};

namespace outcome {
struct Pending {};
struct Cancelled {};
struct Selected {
  ui::Rect rect;  // desktop points
};
}  // namespace outcome
using AreaOutcome = std::variant<outcome::Pending, outcome::Cancelled, outcome::Selected>;

inline constexpr float kSmallest = 32;

// "{w} × {h}" with the sizes rounded half away from zero (not a number: 0).
std::string size_text(float width, float height);
// The rectangle spanned by two points, clamped to `bounds`.
ui::Rect spanned(ui::Vec2 a, ui::Vec2 b, ui::Rect bounds);

// One frame of the overlay's contents in `area` (the whole overlay window). `origin` is the
// window's position on the desktop as the toolkit reports it (none: `rect`'s corner).
void show(ui::Context& ctx, ui::Rect rect, std::optional<ui::Vec2>& anchor, std::optional<ui::Rect>& selection,
          const std::optional<ui::Texture>& backdrop, ui::Rect area, std::optional<ui::Vec2> origin,
          AreaOutcome& out);

}  // namespace vorelle::recorder::area_select
