#pragma once
// What every control of the widget kit shares: the painter it draws with (the current
// window's draw list, or a recording a test installs), the area's enabled state, the area's
// automatic widget ids, space allocation with interaction, hover texts and the palette copy.
//
// The area of a control is the toolkit's current window at its layout cursor; a control
// allocates its size there, so rows are measured with the control's size function first.

#include "ui/context.h"
#include "ui/painter.h"
#include "widgets/theme.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorelle::widgets {

// The colours a control uses, copied under one read lock of the active palette.
widgets::theme::Palette palette();

// The painter of the current window (faded in a disabled area), unless a PaintInto scope
// redirects the kit.
ui::Painter& painter();
class PaintInto {
 public:
  explicit PaintInto(ui::Painter& target);
  ~PaintInto();
  PaintInto(const PaintInto&) = delete;
  PaintInto& operator=(const PaintInto&) = delete;

 private:
  ui::Painter* previous_;
};

// Development aid for the widget gallery: controls of an enabled area drawn inside this scope
// show as hovered wherever the pointer is.
class ShowHovered {
 public:
  ShowHovered();
  ~ShowHovered();
  ShowHovered(const ShowHovered&) = delete;
  ShowHovered& operator=(const ShowHovered&) = delete;

 private:
  bool previous_;
};

// Controls sensed inside this scope take the pointer only where they lie within `bounds`: a
// picture drawn larger than its area must not take the clicks of the controls around it.
class SenseWithin {
 public:
  explicit SenseWithin(ui::Rect bounds);
  ~SenseWithin();
  SenseWithin(const SenseWithin&) = delete;
  SenseWithin& operator=(const SenseWithin&) = delete;

 private:
  std::optional<ui::Rect> previous_;
};

// The enabled state of the area (the toolkit's disabled scope).
bool area_enabled();

// The area's next automatic widget id; allocation advances it, as does a control that adds a
// toolkit widget of its own.
std::uint32_t next_auto_id(ui::Context& ctx);
void advance_auto_id(ui::Context& ctx);

// Allocates `size` at the layout cursor and senses clicks under `id` (the automatic id when
// absent). In a disabled area it reports neither hover nor clicks.
ui::Response allocate(ui::Context& ctx, ui::Vec2 size, std::uint32_t id);
ui::Response allocate(ui::Context& ctx, ui::Vec2 size);
// Senses clicks on a rectangle that the caller laid out itself (no layout, no id advance).
ui::Response sense(ui::Context& ctx, ui::Rect rect, std::uint32_t id);
// An id made from a salt and a text, within the current id scope.
std::uint32_t id_from(std::string_view salt, std::string_view text);

// The toolkit's hover text while the response is hovered (enabled areas only; empty: none), not
// while a menu opened from the same window shows.
void hover_text(const ui::Response& r, std::string_view text);
// The tooltip of this frame: an opaque card drawn above every window, kept inside the window
// and wrapped when the text is wider than it. Every tooltip goes through here.
void tooltip_text(std::string_view text);
inline constexpr ui::Vec2 kTooltipPadding{8, 6};
// The widest a tooltip's text runs unwrapped in a window this wide.
float tooltip_text_room(float window_width);

// Advances the layout cursor by `points` downwards.
void space(float points);

// The text size of the toolkit's proportional font at `size` points.
ui::Vec2 text_size(float size, std::string_view text, float wrap_width = 0);

}  // namespace vorelle::widgets
