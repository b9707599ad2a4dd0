#pragma once
// The window's one context menu. Whoever opens it stores its target (the kind of item, its id
// and the time under the pointer when it opened); every frame the owner of the menu looks the
// target up again, and a target whose item is gone closes the menu, so no entry ever acts on
// an item that no longer exists.

#include "ui/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorelle::ui {

struct MenuTarget {
  std::string kind;  // "clip", "zoom", "mask", ... as the opener names it
  std::string id;
  double time_ms = 0;  // the timeline time under the pointer when it opened
  friend bool operator==(const MenuTarget&, const MenuTarget&) = default;
};

class ContextMenu {
 public:
  // Replaces any open menu.
  void open(MenuTarget target, Vec2 at);
  void close() { target_.reset(); }
  const std::optional<MenuTarget>& target() const { return target_; }
  Vec2 position() const { return at_; }
  // One more at every open, so a drawer tells a new menu from the one it shows.
  std::uint64_t serial() const { return serial_; }

  // The frame's look-up: the target while `exists` still finds its item, else the menu closes
  // and the result is none.
  std::optional<MenuTarget> current(const std::function<bool(const MenuTarget&)>& exists);

 private:
  std::optional<MenuTarget> target_;
  Vec2 at_;
  std::uint64_t serial_ = 0;
};

}  // namespace vorelle::ui
