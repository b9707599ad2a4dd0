#pragma once
// Panels placed around the window each frame, in the order they are added: each side panel takes
// a strip off one edge of what is left, the central panel takes the rest. A resizable panel has a
// drag edge on its inner side with a minimum size; a panel that can be hidden slides in and out,
// and dragging its edge far below the minimum collapses it.

#include "ui/context.h"
#include "ui/painter.h"

#include <functional>
#include <optional>
#include <string>

namespace vorelle::ui {

enum class Edge : std::uint8_t { Top, Bottom, Left, Right };

struct PanelLook {
  Rgba fill;
  float left = 0, right = 0, top = 0, bottom = 0;  // inner margins
};

struct SidePanel {
  std::string id;
  Edge edge = Edge::Top;
  float default_size = 0;
  float min_size = 0;
  bool resizable = false;
  PanelLook look;
  // The size the user dragged it to is kept with the window state, so it survives a restart;
  // the panel opens at it, or at its default when that is larger.
  bool keep_size = false;
};

inline constexpr float kPanelEdgeGrip = 8;      // the drag edge's width, centred on the border
inline constexpr float kPanelSlideSeconds = 0.15f;

class PanelLayout {
 public:
  explicit PanelLayout(Context& ctx);

  // `shown`: null for a panel always shown; else the panel slides with it, and a collapse from
  // the drag edge writes false. The body is drawn in the panel's window and gets its inner
  // rectangle. Returns the panel's outer rectangle this frame (empty while hidden).
  Rect side(const SidePanel& panel, bool* shown, const std::function<void(Rect)>& body);
  Rect central(const std::string& id, const PanelLook& look, const std::function<void(Rect)>& body);

  Rect remaining() const { return rest_; }

  // The stored size of a panel (its default before it was drawn or dragged).
  float size_of(const SidePanel& panel) const;

 private:
  float opening_size(const SidePanel& panel);

  Context& ctx_;
  Rect rest_;
};

}  // namespace vorelle::ui
